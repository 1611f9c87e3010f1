#pragma once

// The names here are macros for their UTF-16 forms: every file that sees
// these wrappers must see <windows.h> the same way.
#include <windows.h>

namespace tnfoundation {
namespace win32 {

// Wrappers of the environment calls that throw a Win32-domain error naming
// the call, and the variable, when they fail.

// The process's environment block; the caller gives it back with
// FreeEnvironmentStringsW.
wchar_t* GetEnvironmentStrings();
// The value's length without its NUL, or with a buffer too small for it the
// size it needs, NUL included. 0 for a variable that is set and empty; a
// variable that is not set throws (code 203).
DWORD GetEnvironmentVariable(const wchar_t* name, wchar_t* buffer, DWORD size);
// A null value removes the variable.
void SetEnvironmentVariable(const wchar_t* name, const wchar_t* value);

} // namespace win32
} // namespace tnfoundation
