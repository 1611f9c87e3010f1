#pragma once

// CreateNamedPipe, WaitNamedPipe and CreateMailslot are macros for their
// UTF-16 forms: every file that sees these wrappers must see <windows.h> the
// same way.
#include <windows.h>

namespace tnfoundation {
namespace win32 {

// Wrappers that throw a Win32-domain error naming the call when it fails.

// The read handle; the write handle goes to *writeHandle.
HANDLE CreatePipe(HANDLE* writeHandle, DWORD bufferSize, SECURITY_ATTRIBUTES* security);
HANDLE CreateNamedPipe(const wchar_t* name, DWORD openMode, DWORD pipeMode, DWORD maximumInstances,
                       DWORD outBufferSize, DWORD inBufferSize, DWORD defaultTimeOut, SECURITY_ATTRIBUTES* security);
// Non-zero: a client is connected, also when it connected before the call.
BOOL ConnectNamedPipe(HANDLE pipe, OVERLAPPED* overlapped);
void DisconnectNamedPipe(HANDLE pipe);
void WaitNamedPipe(const wchar_t* name, DWORD timeOut);
// The count read into buffer.
DWORD PeekNamedPipe(HANDLE pipe, void* buffer, DWORD size, DWORD* totalAvailable, DWORD* leftInMessage);
// The count of bytes available.
DWORD PeekNamedPipe(HANDLE pipe);
void GetNamedPipeInfo(HANDLE pipe, DWORD* flags, DWORD* outBufferSize, DWORD* inBufferSize,
                      DWORD* maximumInstances);
void SetNamedPipeHandleState(HANDLE pipe, DWORD* mode, DWORD* maximumCollectionCount,
                             DWORD* collectDataTimeOut);
HANDLE CreateMailslot(const wchar_t* name, DWORD maximumMessageSize, DWORD readTimeOut,
                      SECURITY_ATTRIBUTES* security);

} // namespace win32
} // namespace tnfoundation
