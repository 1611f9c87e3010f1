/*
 * Passes file, pipe and lock calls to the system and throws from the thread's last error when one
 * fails. Counts, sizes and positions come back as return values instead of through out parameters.
 */
#include "foundation/win32/FileIO.h"

#include "foundation/win32/LastError.h"

namespace tnfoundation {
namespace win32 {

HANDLE CreateFile(const wchar_t* path, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                  DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile)
{
    const HANDLE handle =
        ::CreateFileW(path, access, shareMode, security, disposition, flagsAndAttributes, templateFile);
    // A failed open gives INVALID_HANDLE_VALUE, not null, so a null test would let it through.
    if (handle == INVALID_HANDLE_VALUE)
        ThrowLastErrorF("CreateFile('%S') failed", path);
    return handle;
}

DWORD ReadFile(HANDLE handle, void* buffer, DWORD count, OVERLAPPED* overlapped)
{
    DWORD read = 0;
    if (!::ReadFile(handle, buffer, count, &read, overlapped))
        ThrowLastError("ReadFile");
    return read;
}

DWORD WriteFile(HANDLE handle, const void* buffer, DWORD count, OVERLAPPED* overlapped)
{
    DWORD written = 0;
    if (!::WriteFile(handle, buffer, count, &written, overlapped))
        ThrowLastError("WriteFile");
    return written;
}

void FlushFileBuffers(HANDLE handle)
{
    if (!::FlushFileBuffers(handle))
        ThrowLastError("FlushFileBuffers");
}

int64_t GetFileSizeEx(HANDLE handle)
{
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(handle, &size))
        ThrowLastError("GetFileSizeEx");
    return size.QuadPart;
}

// The distance is signed and counts from the point that method names: on a 100-byte file, -10 with
// FILE_END gives 90.
int64_t SetFilePointerEx(HANDLE handle, int64_t distance, DWORD method)
{
    LARGE_INTEGER move;
    move.QuadPart = distance;
    LARGE_INTEGER position;
    if (!::SetFilePointerEx(handle, move, &position, method))
        ThrowLastError("SetFilePointerEx");
    return position.QuadPart;
}

// Cuts or extends the file at its current position, so SetFilePointerEx has to come first.
void SetEndOfFile(HANDLE handle)
{
    if (!::SetEndOfFile(handle))
        ThrowLastError("SetEndOfFile");
}

DWORD ReadPipe(HANDLE handle, void* buffer, DWORD count, OVERLAPPED* overlapped)
{
    DWORD read = 0;
    if (!::ReadFile(handle, buffer, count, &read, overlapped)) {
        // A closed writing end is the normal end of a pipe's data, so it reads as 0 bytes; other
        // errors throw.
        if (::GetLastError() == ERROR_BROKEN_PIPE)
            return 0;
        ThrowLastError("ReadFile");
    }
    return read;
}

void LockFileEx(HANDLE handle, DWORD flags, DWORD countLow, DWORD countHigh, OVERLAPPED* overlapped)
{
    // The 0 is a reserved argument. The range starts at the offset in overlapped, which therefore
    // must not be null.
    if (!::LockFileEx(handle, flags, 0, countLow, countHigh, overlapped))
        ThrowLastError("LockFileEx");
}

void UnlockFile(HANDLE handle, DWORD offsetLow, DWORD offsetHigh, DWORD countLow, DWORD countHigh)
{
    if (!::UnlockFile(handle, offsetLow, offsetHigh, countLow, countHigh))
        ThrowLastError("UnlockFile");
}

DWORD GetOverlappedResult(HANDLE handle, OVERLAPPED* overlapped, BOOL wait)
{
    DWORD transferred = 0;
    // With wait FALSE, an operation still running counts as a failure and throws.
    if (!::GetOverlappedResult(handle, overlapped, &transferred, wait))
        ThrowLastError("GetOverlappedResult");
    return transferred;
}

} // namespace win32
} // namespace tnfoundation
