#include "foundation/io/MountPointRecord.h"

#include <windows.h>

#include <cstdint>

#include "foundation/data/ITNString.h"

namespace tnfoundation {
namespace io {

namespace {

// The fields of the mount-point form of the system's REPARSE_DATA_BUFFER,
// which the compiler's headers do not declare; the path buffer of UTF-16
// units follows them. Offsets and lengths are in bytes, the offsets counted
// from the start of the path buffer.
struct MountPointReparseBuffer {
    DWORD reparseTag;
    WORD reparseDataLength;
    WORD reserved;
    WORD substituteNameOffset;
    WORD substituteNameLength;
    WORD printNameOffset;
    WORD printNameLength;
};
static_assert(sizeof(MountPointReparseBuffer) == MountPointRecord::kHeaderSize, "the fields take 16 bytes");

wchar_t* PathBuffer(void* record)
{
    return reinterpret_cast<wchar_t*>(static_cast<uint8_t*>(record) + MountPointRecord::kHeaderSize);
}

} // namespace

uint32_t MountPointRecord::SizeFor(data::ITNString* substituteName)
{
    // The name's units, then the NULs that end it and the empty print name.
    return kHeaderSize + 2 * static_cast<uint32_t>(substituteName->Length()) + 4;
}

void MountPointRecord::Build(data::ITNString* substituteName, void* record, uint32_t size)
{
    const uint32_t nameBytes = 2 * static_cast<uint32_t>(substituteName->Length());
    MountPointReparseBuffer* buffer = static_cast<MountPointReparseBuffer*>(record);
    buffer->reparseTag = kTag;
    buffer->reparseDataLength = static_cast<WORD>(size - 8);
    buffer->substituteNameOffset = 0;
    buffer->substituteNameLength = static_cast<WORD>(nameBytes);
    buffer->printNameOffset = static_cast<WORD>(nameBytes + 2);
    buffer->printNameLength = 0;
    data::ITNString::GetAllChars(substituteName, PathBuffer(record));
}

data::ITNString* MountPointRecord::SubstituteName(const void* record, uint32_t size)
{
    if (size < kHeaderSize)
        return nullptr;
    const MountPointReparseBuffer* buffer = static_cast<const MountPointReparseBuffer*>(record);
    const uint32_t offset = buffer->substituteNameOffset;
    const uint32_t length = buffer->substituteNameLength;
    // Whole units, within the bytes that were read.
    if (buffer->reparseTag != kTag || offset % 2 != 0 || length % 2 != 0 || offset + length > size - kHeaderSize)
        return nullptr;
    return data::ITNString::Create(PathBuffer(const_cast<void*>(record)) + offset / 2, length / 2);
}

} // namespace io
} // namespace tnfoundation
