/*
 * Forwards file and folder calls to the system's UTF-16 functions and turns failures into
 * exceptions. The two shell calls return their code themselves and throw with it, while the others
 * read the thread's last error.
 */
#include "foundation/win32/FileSystem.h"

#include "foundation/system/Win32Domain.h"
#include "foundation/win32/LastError.h"

namespace tnfoundation {
namespace win32 {

void CopyFile(const wchar_t* existing, const wchar_t* newName, BOOL failIfExists)
{
    if (!::CopyFileW(existing, newName, failIfExists))
        ThrowLastErrorF("CopyFile('%S, %S') failed", existing, newName);
}

// Makes only the last folder of the path, and throws if it exists. SHCreateDirectoryEx makes
// missing parents too.
void CreateDirectory(const wchar_t* path, SECURITY_ATTRIBUTES* security)
{
    if (!::CreateDirectoryW(path, security))
        ThrowLastErrorF("CreateDirectory('%S') failed", path);
}

// The new name comes first here, the reverse of CopyFile and MoveFileEx.
void CreateHardLink(const wchar_t* newName, const wchar_t* existing, SECURITY_ATTRIBUTES* security)
{
    if (!::CreateHardLinkW(newName, existing, security))
        ThrowLastErrorF("CreateHardLink('%S, %S') failed", newName, existing);
}

void DeleteFile(const wchar_t* path)
{
    if (!::DeleteFileW(path))
        ThrowLastErrorF("DeleteFile('%S') failed", path);
}

void MoveFileEx(const wchar_t* existing, const wchar_t* newName, DWORD flags)
{
    if (!::MoveFileExW(existing, newName, flags))
        ThrowLastErrorF("MoveFileEx('%S, %S') failed", existing, newName);
}

void RemoveDirectory(const wchar_t* path)
{
    if (!::RemoveDirectoryW(path))
        ThrowLastErrorF("RemoveDirectory('%S') failed", path);
}

DWORD GetFileAttributes(const wchar_t* path)
{
    const DWORD attributes = ::GetFileAttributesW(path);
    // A path that does not exist ends here too, so a plain existence test has to catch the error.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        ThrowLastErrorF("GetFileAttributesW('%S') failed", path);
    return attributes;
}

// The level decides which structure data must point to: GetFileExInfoStandard fills a
// WIN32_FILE_ATTRIBUTE_DATA.
void GetFileAttributesEx(const wchar_t* path, GET_FILEEX_INFO_LEVELS level, void* data)
{
    if (!::GetFileAttributesExW(path, level, data))
        ThrowLastErrorF("GetFileAttributesEx('%S') failed", path);
}

DWORD GetFullPathName(const wchar_t* path, DWORD bufferLength, wchar_t* buffer, wchar_t** filePart)
{
    // Takes the file part when the caller passes a null filePart.
    wchar_t* localFilePart = nullptr;
    const DWORD length =
        ::GetFullPathNameW(path, bufferLength, buffer, filePart != nullptr ? filePart : &localFilePart);
    // Only 0 is a failure; a short buffer is not. For a full path of 4 characters, a buffer of 5
    // gives 4 and a buffer of 4 gives 5, so the text is there only when the result is less than
    // bufferLength.
    if (length == 0)
        ThrowLastErrorF("GetFullPathName('%S') failed", path);
    return length;
}

void GetDiskFreeSpaceEx(const wchar_t* path, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                        ULARGE_INTEGER* totalFree)
{
    if (!::GetDiskFreeSpaceExW(path, freeToCaller, total, totalFree))
        ThrowLastErrorF("GetDiskFreeSpaceExW('%S') failed", path);
}

DWORD GetTempPath(DWORD bufferLength, wchar_t* buffer)
{
    const DWORD length = ::GetTempPathW(bufferLength, buffer);
    if (length == 0)
        ThrowLastError("GetTempPath");
    return length;
}

DWORD GetCurrentDirectory(DWORD bufferLength, wchar_t* buffer)
{
    const DWORD length = ::GetCurrentDirectoryW(bufferLength, buffer);
    if (length == 0)
        ThrowLastError("GetCurrentDirectory");
    return length;
}

void SetCurrentDirectory(const wchar_t* path)
{
    if (!::SetCurrentDirectoryW(path))
        ThrowLastErrorF("SetCurrentDirectory('%S') failed", path);
}

void SHCreateDirectoryEx(const wchar_t* path, const SECURITY_ATTRIBUTES* security, HWND window)
{
    const int status = ::SHCreateDirectoryExW(window, path, security);
    // A folder that already exists also gives a non-zero status and throws.
    if (status != 0)
        system::ThrowWin32ErrorF(status, "SHCreateDirectory('%S') failed", path);
}

void SHFileOperation(SHFILEOPSTRUCTW* operation)
{
    const int result = ::SHFileOperationW(operation);
    // A result of 0 does not rule out a cancelled operation: fAnyOperationsAborted in the
    // structure tells the caller.
    if (result != 0)
        system::ThrowWin32CallError("SHFileOperation", result);
}

} // namespace win32
} // namespace tnfoundation
