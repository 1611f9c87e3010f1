#pragma once

// CreateFileMapping is a macro for its UTF-16 form: every file that sees
// these wrappers must see <windows.h> the same way.
#include <windows.h>

namespace tnfoundation {
namespace win32 {

// Wrappers that throw a Win32-domain error naming the call when it fails.

// The mapping handle.
HANDLE CreateFileMapping(HANDLE file, SECURITY_ATTRIBUTES* security, DWORD protection, DWORD maximumSizeHigh,
                         DWORD maximumSizeLow, const wchar_t* name);
// The view's address.
void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T count);
void UnmapViewOfFile(const void* view);

} // namespace win32
} // namespace tnfoundation
