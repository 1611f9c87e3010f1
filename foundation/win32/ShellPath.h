#pragma once

#include <windows.h>
// The shell's names are macros for their UTF-16 forms: every file that sees
// these wrappers must see the same names.
#include <shlobj.h>
#include <shlwapi.h>

namespace tnfoundation {
namespace win32 {

// The shell's path functions, looked up at run time on first use. Each returns
// what the shell function returns, unchecked; only loading the library or
// looking the function up throws.

BOOL PathAddExtension(wchar_t* path, const wchar_t* extension);
BOOL PathAppend(wchar_t* path, const wchar_t* more);
// out must hold MAX_PATH units.
BOOL PathCanonicalize(wchar_t* out, const wchar_t* path);
// out must hold MAX_PATH units; null when the paths do not combine.
wchar_t* PathCombine(wchar_t* out, const wchar_t* directory, const wchar_t* file);
BOOL PathFileExists(const wchar_t* path);
wchar_t* PathFindExtension(const wchar_t* path);
wchar_t* PathFindFileName(const wchar_t* path);
// Non-zero (not necessarily 1) for an existing folder.
BOOL PathIsDirectory(const wchar_t* path);
wchar_t* PathRemoveBackslash(wchar_t* path);
void PathRemoveExtension(wchar_t* path);
BOOL PathRemoveFileSpec(wchar_t* path);
// From "shell32.dll", with no owner window; out must hold MAX_PATH units.
BOOL SHGetSpecialFolderPath(wchar_t* out, int folder, BOOL create);

} // namespace win32
} // namespace tnfoundation
