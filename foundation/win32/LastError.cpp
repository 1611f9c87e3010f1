#include "foundation/win32/LastError.h"

#include <windows.h>

#include <cstdarg>

#include "foundation/system/Win32Domain.h"

namespace tnfoundation {
namespace win32 {

void ThrowLastError(const char* function)
{
    system::ThrowWin32CallError(function, static_cast<int32_t>(::GetLastError()));
}

void ThrowLastErrorF(const char* format, ...)
{
    const int32_t code = static_cast<int32_t>(::GetLastError());
    va_list args;
    va_start(args, format);
    system::ThrowWin32ErrorV(code, format, args);
}

} // namespace win32
} // namespace tnfoundation
