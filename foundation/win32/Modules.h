#pragma once

// The module calls' names are macros for their UTF-16 forms (LoadLibraryEx
// -> LoadLibraryExW): every file that sees these wrappers must see
// <windows.h> the same way.
#include <windows.h>

namespace tnfoundation {
namespace win32 {

// Wrappers that throw a Win32-domain error naming the call when it fails.

HMODULE LoadLibraryEx(const wchar_t* path, DWORD flags);
FARPROC GetProcAddress(HMODULE module, const char* procedureName);
void FreeLibrary(HMODULE module);
// The length; a cut text when the buffer is too small.
DWORD GetModuleFileName(HMODULE module, wchar_t* buffer, DWORD size);
HMODULE GetModuleHandleEx(DWORD flags, const wchar_t* name);
void SetDllDirectory(const wchar_t* path);

} // namespace win32
} // namespace tnfoundation
