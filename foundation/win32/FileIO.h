#pragma once

// CreateFile is a macro for its UTF-16 form: every file that sees these
// wrappers must see <windows.h> the same way.
#include <windows.h>

#include <cstdint>

namespace tnfoundation {
namespace win32 {

// Wrappers that throw a Win32-domain error naming the call when it fails.

HANDLE CreateFile(const wchar_t* path, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                  DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);
// The counts read and written.
DWORD ReadFile(HANDLE handle, void* buffer, DWORD count, OVERLAPPED* overlapped);
DWORD WriteFile(HANDLE handle, const void* buffer, DWORD count, OVERLAPPED* overlapped);
void FlushFileBuffers(HANDLE handle);
int64_t GetFileSizeEx(HANDLE handle);
// The new position.
int64_t SetFilePointerEx(HANDLE handle, int64_t distance, DWORD method);
void SetEndOfFile(HANDLE handle);

// ReadFile on a pipe: 0 when the writing end is closed.
DWORD ReadPipe(HANDLE handle, void* buffer, DWORD count, OVERLAPPED* overlapped);
// Locks countLow/countHigh bytes from the offset in overlapped.
void LockFileEx(HANDLE handle, DWORD flags, DWORD countLow, DWORD countHigh, OVERLAPPED* overlapped);
void UnlockFile(HANDLE handle, DWORD offsetLow, DWORD offsetHigh, DWORD countLow, DWORD countHigh);
// The count transferred.
DWORD GetOverlappedResult(HANDLE handle, OVERLAPPED* overlapped, BOOL wait);

} // namespace win32
} // namespace tnfoundation
