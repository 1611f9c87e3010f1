#pragma once

// The names here are macros for their UTF-16 forms: every file that sees
// these wrappers must see <windows.h> the same way.
#include <windows.h>

namespace tnfoundation {
namespace win32 {

// Wrappers of the system information calls that throw a Win32-domain error
// naming the call when they fail, and version tests that never throw.

// size: the buffer's units in, the name's length out (or the units needed
// when the call fails for a buffer too small).
void GetComputerName(wchar_t* buffer, DWORD* size);
// size: the buffer's units in, the name's units with its NUL out.
void GetUserName(wchar_t* buffer, DWORD* size);
// Fills the whole record (its length set by the wrapper); gives back status.
MEMORYSTATUSEX* GlobalMemoryStatusEx(MEMORYSTATUSEX* status);

// Whether the system's major version is 6 or more.
bool IsVistaOrLater() noexcept;
// Whether the system is version 6.0 with service pack 0, or later.
bool IsVistaOrGreater() noexcept;

} // namespace win32
} // namespace tnfoundation
