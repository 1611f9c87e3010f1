/*
 * Creates and runs pipes and mailslots, throwing on failure. A named-pipe server creates an
 * instance, connects it to a client and disconnects it afterwards, so that the instance can be
 * connected again; a client can wait for a free instance before opening it.
 */
#include "foundation/win32/Pipes.h"

#include "foundation/win32/LastError.h"

namespace tnfoundation {
namespace win32 {

// Returns the reading end and stores the writing end through writeHandle; the caller must close
// both.
HANDLE CreatePipe(HANDLE* writeHandle, DWORD bufferSize, SECURITY_ATTRIBUTES* security)
{
    HANDLE readHandle = nullptr;
    if (!::CreatePipe(&readHandle, writeHandle, security, bufferSize))
        ThrowLastError("CreatePipe");
    return readHandle;
}

HANDLE CreateNamedPipe(const wchar_t* name, DWORD openMode, DWORD pipeMode, DWORD maximumInstances,
                       DWORD outBufferSize, DWORD inBufferSize, DWORD defaultTimeOut, SECURITY_ATTRIBUTES* security)
{
    const HANDLE pipe = ::CreateNamedPipeW(name, openMode, pipeMode, maximumInstances, outBufferSize, inBufferSize,
                                           defaultTimeOut, security);
    if (pipe == INVALID_HANDLE_VALUE)
        ThrowLastErrorF("CreateNamedPipeW('%S') failed", name);
    return pipe;
}

BOOL ConnectNamedPipe(HANDLE pipe, OVERLAPPED* overlapped)
{
    // A client that opens the pipe between its creation and this call makes the system answer
    // FALSE with ERROR_PIPE_CONNECTED. The connection stands, so it counts as success.
    if (!::ConnectNamedPipe(pipe, overlapped) && ::GetLastError() != ERROR_PIPE_CONNECTED)
        ThrowLastError("ConnectNamedPipe");
    return TRUE;
}

void DisconnectNamedPipe(HANDLE pipe)
{
    if (!::DisconnectNamedPipe(pipe))
        ThrowLastError("DisconnectNamedPipe");
}

// Success reserves nothing: another client may take the instance first. A time-out throws.
void WaitNamedPipe(const wchar_t* name, DWORD timeOut)
{
    if (!::WaitNamedPipeW(name, timeOut))
        ThrowLastError("WaitNamedPipe");
}

// Copies data without removing it from the pipe and returns the count copied.
DWORD PeekNamedPipe(HANDLE pipe, void* buffer, DWORD size, DWORD* totalAvailable, DWORD* leftInMessage)
{
    DWORD read = 0;
    if (!::PeekNamedPipe(pipe, buffer, size, &read, totalAvailable, leftInMessage))
        ThrowLastError("PeekNamedPipe");
    return read;
}

// Returns the count of bytes waiting, copying none. A closed writing end throws here, where
// ReadPipe answers 0.
DWORD PeekNamedPipe(HANDLE pipe)
{
    DWORD available = 0;
    if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr))
        ThrowLastError("PeekNamedPipe");
    return available;
}

void GetNamedPipeInfo(HANDLE pipe, DWORD* flags, DWORD* outBufferSize, DWORD* inBufferSize,
                      DWORD* maximumInstances)
{
    if (!::GetNamedPipeInfo(pipe, flags, outBufferSize, inBufferSize, maximumInstances))
        ThrowLastError("GetNamedPipeInfo");
}

// A null pointer leaves its setting as it is.
void SetNamedPipeHandleState(HANDLE pipe, DWORD* mode, DWORD* maximumCollectionCount,
                             DWORD* collectDataTimeOut)
{
    if (!::SetNamedPipeHandleState(pipe, mode, maximumCollectionCount, collectDataTimeOut))
        ThrowLastError("SetNamedPipeHandleState");
}

// The handle is the reading end; writers open the same name with CreateFile.
HANDLE CreateMailslot(const wchar_t* name, DWORD maximumMessageSize, DWORD readTimeOut,
                      SECURITY_ATTRIBUTES* security)
{
    const HANDLE mailslot = ::CreateMailslotW(name, maximumMessageSize, readTimeOut, security);
    if (mailslot == INVALID_HANDLE_VALUE)
        ThrowLastErrorF("CreateMailslotW('%S') failed", name);
    return mailslot;
}

} // namespace win32
} // namespace tnfoundation
