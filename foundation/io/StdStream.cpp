/*
 * Passes reads and writes straight to whichever handle the process has in a standard slot at that
 * moment. A redirection made between two calls therefore takes effect at the next one. Close
 * empties the slot, after which reads and writes return 0 until another handle is set.
 */
#include "foundation/io/StdStream.h"

#include "foundation/io/ChannelIO.h"
#include "foundation/win32/FileIO.h"
#include "foundation/win32/Handles.h"

namespace tnfoundation {
namespace io {

StdStream::StdStream(int32_t stdHandleId) : stdHandleId_(stdHandleId)
{
}

template <int32_t StdHandleId>
StdStream* StdStream::Instance()
{
    alignas(StdStream) static unsigned char storage[sizeof(StdStream)];
    // The static initializer runs once, even when threads race to the first call, and each
    // StdHandleId has its own storage. As the object lives in raw bytes, no destructor is
    // registered for it at exit.
    static StdStream* const stream = new (storage, Static) StdStream(StdHandleId);
    return stream;
}

StdStream* StdStream::StdIn()
{
    return Instance<static_cast<int32_t>(STD_INPUT_HANDLE)>();
}

StdStream* StdStream::StdOut()
{
    return Instance<static_cast<int32_t>(STD_OUTPUT_HANDLE)>();
}

StdStream* StdStream::StdErr()
{
    return Instance<static_cast<int32_t>(STD_ERROR_HANDLE)>();
}

uint32_t StdStream::Read(void* buffer, size_t count)
{
    // Without a handle the 0 looks to the caller like the end of the input.
    const HANDLE handle = Handle();
    if (handle == nullptr)
        return 0;
    return win32::ReadFile(handle, buffer, TransferCount(count), nullptr);
}

uint32_t StdStream::Write(const void* bytes, size_t count)
{
    const HANDLE handle = Handle();
    if (handle == nullptr)
        return 0;
    // A redirected stream shared with other writers: append behind them.
    ::SetFilePointer(handle, 0, nullptr, FILE_END);
    // The result of the seek is not checked, so one that fails does not stop the write.
    return win32::WriteFile(handle, bytes, TransferCount(count), nullptr);
}

void StdStream::Flush()
{
}

void StdStream::Close()
{
    const HANDLE handle = Handle();
    if (handle == nullptr)
        return;
    // The process forgets the handle first: its number may soon name another object.
    win32::SetStdHandle(static_cast<DWORD>(stdHandleId_), nullptr);
    win32::CloseHandle(handle);
}

HANDLE StdStream::Handle()
{
    return win32::GetStdHandle(static_cast<DWORD>(stdHandleId_));
}

const void* StdStream::Source()
{
    return nullptr;
}

} // namespace io
} // namespace tnfoundation
