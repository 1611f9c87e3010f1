#pragma once

#include <cstdint>

namespace tnfoundation {
namespace data { class ITNString; }

namespace io {

// The reparse record of a junction (a mount point): the system's
// REPARSE_DATA_BUFFER in its mount-point form.
class MountPointRecord {
public:
    static constexpr uint32_t kTag = 0xA0000003;  // IO_REPARSE_TAG_MOUNT_POINT
    // Tag, data length, reserved, then the four name offsets and lengths.
    static constexpr uint32_t kHeaderSize = 16;
    // MAXIMUM_REPARSE_DATA_BUFFER_SIZE.
    static constexpr uint32_t kMaximumSize = 16384;

    // Bytes a record of the substitute name takes (an empty print name).
    static uint32_t SizeFor(data::ITNString* substituteName);
    // Writes the record of the substitute name into size zeroed bytes.
    static void Build(data::ITNString* substituteName, void* record, uint32_t size);
    // The substitute name of a record of size bytes, wherever in the path
    // buffer it lies, autoreleased; null when the record is no mount point or
    // its names do not lie within the bytes.
    static data::ITNString* SubstituteName(const void* record, uint32_t size);

    MountPointRecord() = delete;
};

} // namespace io
} // namespace tnfoundation
