#pragma once

#include <windows.h>
// The shell's names are macros for their UTF-16 forms like the others: every
// file that sees these wrappers must see the same names.
#include <shellapi.h>
#include <shlobj.h>

namespace tnfoundation {
namespace win32 {

// Wrappers of the file and folder calls that throw a Win32-domain error
// naming the call, and the path where there is one, when it fails.

void CopyFile(const wchar_t* existing, const wchar_t* newName, BOOL failIfExists);
void CreateDirectory(const wchar_t* path, SECURITY_ATTRIBUTES* security);
void CreateHardLink(const wchar_t* newName, const wchar_t* existing, SECURITY_ATTRIBUTES* security);
void DeleteFile(const wchar_t* path);
void MoveFileEx(const wchar_t* existing, const wchar_t* newName, DWORD flags);
void RemoveDirectory(const wchar_t* path);
DWORD GetFileAttributes(const wchar_t* path);
void GetFileAttributesEx(const wchar_t* path, GET_FILEEX_INFO_LEVELS level, void* data);
// The length of the full path; with a buffer too small for it (or none), the
// length it needs, terminating NUL included. A null file part is allowed.
DWORD GetFullPathName(const wchar_t* path, DWORD bufferLength, wchar_t* buffer, wchar_t** filePart);
void GetDiskFreeSpaceEx(const wchar_t* path, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                        ULARGE_INTEGER* totalFree);
// The lengths, as GetFullPathName's.
DWORD GetTempPath(DWORD bufferLength, wchar_t* buffer);
DWORD GetCurrentDirectory(DWORD bufferLength, wchar_t* buffer);
void SetCurrentDirectory(const wchar_t* path);
// Creates every missing folder of an absolute path; the returned status is the
// error code.
void SHCreateDirectoryEx(const wchar_t* path, const SECURITY_ATTRIBUTES* security, HWND window);
void SHFileOperation(SHFILEOPSTRUCTW* operation);

} // namespace win32
} // namespace tnfoundation
