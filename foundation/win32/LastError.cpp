/*
 * Builds the exception for a failed Windows call from the thread's last error, so callers must
 * come here before another call can change that code.
 */
#include "foundation/win32/LastError.h"

#include <windows.h>

#include "foundation/base/ArgumentList.h"
#include "foundation/system/Win32Domain.h"

namespace tnfoundation {
namespace win32 {

void ThrowLastError(const char* function)
{
    system::ThrowWin32CallError(function, static_cast<int32_t>(::GetLastError()));
}

void ThrowLastErrorF(const char* format, ...)
{
    // Read first, before the argument handling can disturb it.
    const int32_t code = static_cast<int32_t>(::GetLastError());
    base::ArgumentList list;
    va_start(list.args, format);
    system::ThrowWin32ErrorV(code, format, list.args);
}

} // namespace win32
} // namespace tnfoundation
