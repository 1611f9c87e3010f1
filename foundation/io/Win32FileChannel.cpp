/*
 * Translates a set of open flags into the arguments of CreateFileW, then forwards each operation
 * to the system on the handle obtained. Access and file flags are mapped bit by bit through
 * tables, while the creation flags together select one disposition. After opening, the stored
 * flags matter only to Write, which looks for OpenAppend. Reads, writes and seeks share the
 * handle's one file position, so a sequence that relies on it must not be interleaved with other
 * calls.
 */
#include "foundation/io/Win32FileChannel.h"

#include "foundation/base/ArgumentChecks.h"
#include "foundation/data/ITNString.h"
#include "foundation/io/ChannelIO.h"
#include "foundation/win32/FileIO.h"
#include "foundation/win32/Handles.h"

namespace tnfoundation {
namespace io {

namespace {

// An open flag and what it adds to an argument of CreateFileW.
struct FlagBits {
    uint32_t flag;
    DWORD bits;
};

// OpenAppend adds no access of its own; it needs OpenWrite beside it for writes to succeed.
constexpr FlagBits kAccessBits[] = {
    {Win32FileChannel::OpenRead, GENERIC_READ},
    {Win32FileChannel::OpenWrite, GENERIC_WRITE},
};

// Only the four file flags reach the flags-and-attributes argument.
constexpr FlagBits kFileFlagBits[] = {
    {Win32FileChannel::OpenNoBuffering, FILE_FLAG_NO_BUFFERING},
    {Win32FileChannel::OpenWriteThrough, FILE_FLAG_WRITE_THROUGH},
    {Win32FileChannel::OpenSequentialScan, FILE_FLAG_SEQUENTIAL_SCAN},
    {Win32FileChannel::OpenRandomAccess, FILE_FLAG_RANDOM_ACCESS},
};

// Flags without an entry in the table are ignored: 0x13 with kAccessBits gives GENERIC_READ |
// GENERIC_WRITE, and the 0x10 is left to CreationDisposition.
template <size_t N>
DWORD BitsOf(uint32_t flags, const FlagBits (&table)[N])
{
    DWORD bits = 0;
    for (const FlagBits& entry : table) {
        if (flags & entry.flag)
            bits |= entry.bits;
    }
    return bits;
}

// OpenExclusive counts only together with OpenCreate and then outranks OpenTruncate: 0x38 gives
// CREATE_NEW, 0x18 CREATE_ALWAYS, 0x10 OPEN_ALWAYS. A lone 0x8 gives TRUNCATE_EXISTING, for which
// the system also demands write access.
DWORD CreationDisposition(uint32_t flags)
{
    const bool create = flags & Win32FileChannel::OpenCreate;
    const bool truncate = flags & Win32FileChannel::OpenTruncate;
    if (create && (flags & Win32FileChannel::OpenExclusive))
        return CREATE_NEW;
    if (create)
        return truncate ? CREATE_ALWAYS : OPEN_ALWAYS;
    return truncate ? TRUNCATE_EXISTING : OPEN_EXISTING;
}

} // namespace

void Win32FileChannel::Open(Win32FileChannel** out, data::ITNString* path, uint32_t flags)
{
    base::CheckNotNull(out);
    base::CheckNotNull(path);
    // Full sharing lets others read, write, rename or delete the file while this handle is open.
    HANDLE handle = win32::CreateFile(path->UTF16CString(), BitsOf(flags, kAccessBits),
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      CreationDisposition(flags), BitsOf(flags, kFileFlagBits), nullptr);
    // Until the channel exists nothing owns the handle, so a failed allocation must close it here.
    try {
        *out = new Win32FileChannel(flags, handle);
    } catch (...) {
        win32::CloseValidHandle(handle);
        throw;
    }
}

Win32FileChannel::Win32FileChannel(uint32_t flags, HANDLE handle) : flags_(flags), handle_(handle)
{
}

Win32FileChannel::~Win32FileChannel()
{
    win32::CloseValidHandle(handle_);
}

uint32_t Win32FileChannel::Read(void* buffer, size_t count)
{
    return win32::ReadFile(handle_, buffer, TransferCount(count), nullptr);
}

uint32_t Win32FileChannel::Write(const void* bytes, size_t count)
{
    // Moving before each write makes an earlier Seek irrelevant to where appended bytes land.
    if (flags_ & OpenAppend)
        win32::SetFilePointerEx(handle_, 0, FILE_END);
    return win32::WriteFile(handle_, bytes, TransferCount(count), nullptr);
}

void Win32FileChannel::Flush()
{
    win32::FlushFileBuffers(handle_);
}

void Win32FileChannel::Close()
{
    win32::CloseValidHandle(handle_);
}

HANDLE Win32FileChannel::Handle()
{
    return handle_;
}

const void* Win32FileChannel::Source()
{
    return nullptr;
}

ITNFileChannel* Win32FileChannel::Seek(int64_t offset, int32_t whence)
{
    // Any whence other than 1 or 2 counts from the beginning.
    const DWORD method = whence == 1 ? FILE_CURRENT : whence == 2 ? FILE_END : FILE_BEGIN;
    win32::SetFilePointerEx(handle_, offset, method);
    return this;
}

int64_t Win32FileChannel::Position()
{
    return win32::SetFilePointerEx(handle_, 0, FILE_CURRENT);
}

int64_t Win32FileChannel::Size()
{
    return win32::GetFileSizeEx(handle_);
}

ITNFileChannel* Win32FileChannel::SetLength(int64_t length)
{
    // SetEndOfFile cuts or extends the file at the current position, hence the detour: with
    // position 100 and length 40 the file ends at 40 and the position returns to 100.
    const int64_t position = Position();
    Seek(length, 0);
    win32::SetEndOfFile(handle_);
    Seek(position, 0);
    return this;
}

} // namespace io
} // namespace tnfoundation
