#pragma once

// CreateSemaphore is a macro for its UTF-16 form: every file that sees this
// wrapper must see <windows.h> the same way.
#include <windows.h>

namespace tnfoundation {
namespace win32 {

// Wrapper that throws a Win32-domain error naming the call when it fails.

HANDLE CreateSemaphore(LONG initialCount, LONG maximumCount, SECURITY_ATTRIBUTES* security, const wchar_t* name);

} // namespace win32
} // namespace tnfoundation
