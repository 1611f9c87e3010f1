#pragma once

// CreateMutex and OpenMutex are macros for their UTF-16 forms: every file
// that sees these wrappers must see <windows.h> the same way.
#include <windows.h>

namespace tnfoundation {
namespace win32 {

// Wrappers that throw a Win32-domain error naming the call when it fails.

HANDLE CreateMutex(BOOL initialOwner, SECURITY_ATTRIBUTES* security, const wchar_t* name);
HANDLE OpenMutex(DWORD access, BOOL inherit, const wchar_t* name);
void ReleaseMutex(HANDLE mutex);

} // namespace win32
} // namespace tnfoundation
