/*
 * Closes, duplicates and inspects handles, throwing when the system refuses. The shorter
 * DuplicateHandle forms lead to the six-argument one, which calls the system. CloseValidHandle
 * stands apart: it reports no failure, so it can run during unwinding.
 */
#include "foundation/win32/Handles.h"

#include <cstdint>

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
    // The error prints the DWORD as signed: STD_INPUT_HANDLE, defined as (DWORD)-10, reads -10.
    if (handle == INVALID_HANDLE_VALUE)
        ThrowLastErrorF("GetStdHandle(%d) failed", static_cast<int>(which));
    return handle;
}

void SetStdHandle(DWORD which, HANDLE handle)
{
    if (!::SetStdHandle(which, handle))
        ThrowLastErrorF("SetStdHandle(%d, %llx) failed", static_cast<int>(which),
                        static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle)));
}

HANDLE DuplicateHandle(HANDLE sourceProcess, HANDLE handle, HANDLE targetProcess, DWORD access, BOOL inherit,
                       DWORD options)
{
    HANDLE duplicate = nullptr;
    if (!::DuplicateHandle(sourceProcess, handle, targetProcess, &duplicate, access, inherit, options))
        ThrowLastError("DuplicateHandle");
    return duplicate;
}

HANDLE DuplicateHandle(HANDLE handle, BOOL inherit)
{
    // The access of 0 is ignored under DUPLICATE_SAME_ACCESS.
    return DuplicateHandle(handle, 0, inherit, DUPLICATE_SAME_ACCESS);
}

HANDLE DuplicateHandle(HANDLE handle, DWORD access, BOOL inherit, DWORD options)
{
    // This is a pseudo handle, which needs no closing.
    const HANDLE process = ::GetCurrentProcess();
    return DuplicateHandle(process, handle, process, access, inherit, options);
}

DWORD GetHandleInformation(HANDLE handle)
{
    DWORD flags = 0;
    if (!::GetHandleInformation(handle, &flags))
        ThrowLastError("GetHandleInformation");
    return flags;
}

// Only the bits in mask change: HANDLE_FLAG_INHERIT with flags 0 turns inheritance off.
void SetHandleInformation(HANDLE handle, DWORD mask, DWORD flags)
{
    if (!::SetHandleInformation(handle, mask, flags))
        ThrowLastError("SetHandleInformation");
}

void CloseValidHandle(HANDLE& handle) noexcept
{
    // Calls the system directly: an exception from the throwing wrapper would end the program, as
    // this function is noexcept.
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        // A second call then does nothing, so the handle is not closed twice.
        handle = INVALID_HANDLE_VALUE;
    }
}

} // namespace win32
} // namespace tnfoundation
