#pragma once

#include "foundation/io/ITNFileChannel.h"

namespace tnfoundation {
namespace data { class ITNString; }

namespace io {

// A file opened with CreateFileW from a set of open flags; owns its handle.
class Win32FileChannel : public ITNFileChannel {
public:
    enum OpenFlag : uint32_t {
        OpenRead = 0x1,
        OpenWrite = 0x2,
        OpenAppend = 0x4,       // every write goes to the end
        OpenTruncate = 0x8,
        OpenCreate = 0x10,
        OpenExclusive = 0x20,   // with OpenCreate: the file must not exist yet
        OpenNoBuffering = 0x100,
        OpenWriteThrough = 0x200,
        OpenSequentialScan = 0x400,
        OpenRandomAccess = 0x800,
    };

    // Opens the file; one reference in *out.
    static void Open(Win32FileChannel** out, data::ITNString* path, uint32_t flags);

    uint32_t Read(void* buffer, size_t count) override;
    uint32_t Write(const void* bytes, size_t count) override;
    void Flush() override;
    // A second Close does nothing; other operations then fail in the system.
    void Close() override;
    HANDLE Handle() override;
    const void* Source() override;

    ITNFileChannel* Seek(int64_t offset, int32_t whence) override;
    int64_t Position() override;
    int64_t Size() override;
    // The position is kept, even beyond the new end.
    ITNFileChannel* SetLength(int64_t length) override;

private:
    Win32FileChannel(uint32_t flags, HANDLE handle);
    ~Win32FileChannel() override;

    uint32_t flags_;
    HANDLE handle_;
};

} // namespace io
} // namespace tnfoundation
