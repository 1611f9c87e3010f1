/*
 * Forwards path operations to the shell libraries, whose functions are looked up on first use and
 * then cached per call site. Results come back unchanged, so a FALSE or null is the caller's to
 * check; an exception arises only when the library or function cannot be found.
 */
#include "foundation/win32/ShellPath.h"

#include "foundation/win32/ShellLibrary.h"

namespace tnfoundation {
namespace win32 {

BOOL PathAddExtension(wchar_t* path, const wchar_t* extension)
{
    return TN_SHELL_FUNCTION(Shlwapi, PathAddExtensionW)(path, extension);
}

BOOL PathAppend(wchar_t* path, const wchar_t* more)
{
    // Works in place and is not told the buffer's size: path must have room for MAX_PATH
    // characters.
    return TN_SHELL_FUNCTION(Shlwapi, PathAppendW)(path, more);
}

BOOL PathCanonicalize(wchar_t* out, const wchar_t* path)
{
    return TN_SHELL_FUNCTION(Shlwapi, PathCanonicalizeW)(out, path);
}

wchar_t* PathCombine(wchar_t* out, const wchar_t* directory, const wchar_t* file)
{
    return TN_SHELL_FUNCTION(Shlwapi, PathCombineW)(out, directory, file);
}

BOOL PathFileExists(const wchar_t* path)
{
    return TN_SHELL_FUNCTION(Shlwapi, PathFileExistsW)(path);
}

wchar_t* PathFindExtension(const wchar_t* path)
{
    // The result points into path itself, at ".txt" for "a.txt" and at the terminator when there
    // is no extension, so it lives only as long as path.
    return TN_SHELL_FUNCTION(Shlwapi, PathFindExtensionW)(path);
}

wchar_t* PathFindFileName(const wchar_t* path)
{
    return TN_SHELL_FUNCTION(Shlwapi, PathFindFileNameW)(path);
}

BOOL PathIsDirectory(const wchar_t* path)
{
    return TN_SHELL_FUNCTION(Shlwapi, PathIsDirectoryW)(path);
}

wchar_t* PathRemoveBackslash(wchar_t* path)
{
    return TN_SHELL_FUNCTION(Shlwapi, PathRemoveBackslashW)(path);
}

void PathRemoveExtension(wchar_t* path)
{
    TN_SHELL_FUNCTION(Shlwapi, PathRemoveExtensionW)(path);
}

BOOL PathRemoveFileSpec(wchar_t* path)
{
    return TN_SHELL_FUNCTION(Shlwapi, PathRemoveFileSpecW)(path);
}

BOOL SHGetSpecialFolderPath(wchar_t* out, int folder, BOOL create)
{
    // This one comes from shell32.dll; the null is the owner window, and out needs room for
    // MAX_PATH characters.
    return TN_SHELL_FUNCTION(Shell32, SHGetSpecialFolderPathW)(nullptr, out, folder, create);
}

} // namespace win32
} // namespace tnfoundation
