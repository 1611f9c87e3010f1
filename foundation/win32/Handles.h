#pragma once

#include <windows.h>

namespace tnfoundation {
namespace win32 {

// Wrappers that throw a Win32-domain error naming the call when it fails.

void CloseHandle(HANDLE handle);
// Null when the process has no such handle.
HANDLE GetStdHandle(DWORD which);
void SetStdHandle(DWORD which, HANDLE handle);

// The new handle.
HANDLE DuplicateHandle(HANDLE sourceProcess, HANDLE handle, HANDLE targetProcess, DWORD access, BOOL inherit,
                       DWORD options);
// Within the current process, with the same access.
HANDLE DuplicateHandle(HANDLE handle, BOOL inherit);
// Within the current process.
HANDLE DuplicateHandle(HANDLE handle, DWORD access, BOOL inherit, DWORD options);
// The handle's flags.
DWORD GetHandleInformation(HANDLE handle);
void SetHandleInformation(HANDLE handle, DWORD mask, DWORD flags);

// Closes a handle that is not INVALID_HANDLE_VALUE, without testing the
// result, and marks it INVALID_HANDLE_VALUE: for owners that close on the way out.
void CloseValidHandle(HANDLE& handle) noexcept;

} // namespace win32
} // namespace tnfoundation
