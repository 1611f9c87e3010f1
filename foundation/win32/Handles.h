#pragma once

#include <windows.h>

namespace tnfoundation {
namespace win32 {

// Wrappers that throw a Win32-domain error naming the call when it fails.

void CloseHandle(HANDLE handle);
// Null when the process has no such handle.
HANDLE GetStdHandle(DWORD which);

} // namespace win32
} // namespace tnfoundation
