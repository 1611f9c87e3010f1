#include "foundation/io/Win32FileChannel.h"

#include "foundation/base/ArgumentChecks.h"
#include "foundation/data/ITNString.h"
#include "foundation/io/ChannelIO.h"
#include "foundation/win32/FileIO.h"

namespace tnfoundation {
namespace io {

namespace {

DWORD DesiredAccess(uint32_t flags)
{
    DWORD access = 0;
    if (flags & Win32FileChannel::OpenRead)
        access |= GENERIC_READ;
    if (flags & Win32FileChannel::OpenWrite)
        access |= GENERIC_WRITE;
    return access;
}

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

DWORD FileFlags(uint32_t flags)
{
    DWORD fileFlags = 0;
    if (flags & Win32FileChannel::OpenNoBuffering)
        fileFlags |= FILE_FLAG_NO_BUFFERING;
    if (flags & Win32FileChannel::OpenWriteThrough)
        fileFlags |= FILE_FLAG_WRITE_THROUGH;
    if (flags & Win32FileChannel::OpenSequentialScan)
        fileFlags |= FILE_FLAG_SEQUENTIAL_SCAN;
    if (flags & Win32FileChannel::OpenRandomAccess)
        fileFlags |= FILE_FLAG_RANDOM_ACCESS;
    return fileFlags;
}

void CloseValid(HANDLE& handle)
{
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
}

} // namespace

void Win32FileChannel::Open(Win32FileChannel** out, data::ITNString* path, uint32_t flags)
{
    base::CheckNotNull(path);
    HANDLE handle = win32::CreateFile(path->UTF16CString(), DesiredAccess(flags),
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      CreationDisposition(flags), FileFlags(flags), nullptr);
    try {
        *out = new Win32FileChannel(flags, handle);
    } catch (...) {
        CloseValid(handle);
        throw;
    }
}

Win32FileChannel::Win32FileChannel(uint32_t flags, HANDLE handle) : flags_(flags), handle_(handle)
{
}

Win32FileChannel::~Win32FileChannel()
{
    CloseValid(handle_);
}

uint32_t Win32FileChannel::Read(void* buffer, size_t count)
{
    return win32::ReadFile(handle_, buffer, TransferCount(count), nullptr);
}

uint32_t Win32FileChannel::Write(const void* bytes, size_t count)
{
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
    CloseValid(handle_);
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
    const int64_t position = Position();
    Seek(length, 0);
    win32::SetEndOfFile(handle_);
    Seek(position, 0);
    return this;
}

} // namespace io
} // namespace tnfoundation
