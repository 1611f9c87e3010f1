#pragma once

// CreateEvent and OpenEvent are macros for their UTF-16 forms: every file
// that sees these wrappers must see <windows.h> the same way.
#include <windows.h>

namespace tnfoundation {
namespace win32 {

// Wrappers that throw a Win32-domain error naming the call when it fails.

HANDLE CreateEvent(BOOL manualReset, BOOL initialState, SECURITY_ATTRIBUTES* security, const wchar_t* name);
HANDLE OpenEvent(DWORD access, BOOL inherit, const wchar_t* name);
void SetEvent(HANDLE event);
void ResetEvent(HANDLE event);
void PulseEvent(HANDLE event);

} // namespace win32
} // namespace tnfoundation
