#include "foundation/win32/Handles.h"

#include "foundation/win32/LastError.h"

namespace tnfoundation {
namespace win32 {

void CloseHandle(HANDLE handle)
{
    if (!::CloseHandle(handle))
        ThrowLastError("CloseHandle");
}

HANDLE GetStdHandle(DWORD which)
{
    const HANDLE handle = ::GetStdHandle(which);
    if (handle == INVALID_HANDLE_VALUE)
        ThrowLastErrorF("GetStdHandle(%d) failed", static_cast<int>(which));
    return handle;
}

void CloseValidHandle(HANDLE& handle) noexcept
{
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
}

} // namespace win32
} // namespace tnfoundation
