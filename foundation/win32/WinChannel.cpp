/*
 * Adapts a Windows handle to the channel interface: reads, writes and closing go to the handle it
 * holds. Both Create forms and Wrap end in the same constructor, which takes the handle over
 * without a check.
 */
#include "foundation/win32/WinChannel.h"

#include "foundation/base/ArgumentChecks.h"
#include "foundation/io/ChannelIO.h"
#include "foundation/win32/FileIO.h"
#include "foundation/win32/Handles.h"

namespace tnfoundation {
namespace win32 {

void WinChannel::Create(WinChannel** out, HANDLE handle)
{
    base::CheckNotNull(out);
    *out = new WinChannel(handle);
}

WinChannel* WinChannel::Create(HANDLE handle)
{
    WinChannel* channel;
    Create(&channel, handle);
    // The single reference passes to autorelease, so callers of this form do not release it
    // themselves.
    return ITNType::AutoRelease(channel);
}

WinChannel* WinChannel::Wrap(HANDLE handle, bool duplicate)
{
    if (!duplicate)
        return Create(handle);
    const HANDLE copy = DuplicateHandle(handle, FALSE);
    // Until a channel holds the duplicate, nobody else knows of it; without the catch a throw
    // would leave it open.
    try {
        return Create(copy);
    } catch (...) {
        ::CloseHandle(copy);
        throw;
    }
}

WinChannel::~WinChannel()
{
    Close();
}

uint32_t WinChannel::Read(void* buffer, size_t count)
{
    return ReadFile(handle_, buffer, io::TransferCount(count), nullptr);
}

uint32_t WinChannel::Write(const void* bytes, size_t count)
{
    return WriteFile(handle_, bytes, io::TransferCount(count), nullptr);
}

void WinChannel::Flush()
{
}

void WinChannel::Close()
{
    CloseValidHandle(handle_);
}

HANDLE WinChannel::Handle()
{
    return handle_;
}

const void* WinChannel::Source()
{
    return nullptr;
}

} // namespace win32
} // namespace tnfoundation
