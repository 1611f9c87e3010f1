#pragma once

// FindFirstFile and FindNextFile are macros for their UTF-16 forms: every
// file that sees these wrappers must see <windows.h> the same way.
#include <windows.h>

namespace tnfoundation {
namespace win32 {

// Wrappers of the folder search that throw a Win32-domain error when it fails.

// The search handle, with the first entry in data.
HANDLE FindFirstFile(const wchar_t* pattern, WIN32_FIND_DATAW* data);
// True with the next entry in data; false after the last one.
bool FindNextFile(HANDLE search, WIN32_FIND_DATAW* data);
void FindClose(HANDLE search);

} // namespace win32
} // namespace tnfoundation
