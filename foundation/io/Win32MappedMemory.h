#pragma once

#include "foundation/data/ITNData.h"

namespace tnfoundation {
namespace io {

class ITNChannel;

// A mapped view of the start of a channel's file, as byte data. The view
// stays valid after the channel is closed, until the object goes.
class Win32MappedMemory : public data::ITNData {
public:
    enum Mode : uint32_t {
        ReadOnly = 0,
        ReadWrite = 1,
        CopyOnWrite = 2,  // and any other value
    };

    // size bytes from the start of the file, autoreleased; the third argument
    // is not used. A negative size is "size < 0".
    static Win32MappedMemory* Map(ITNChannel* channel, uint32_t mode, int64_t unused, int32_t size);

    // Read-only views: the object itself; others an immutable copy of the
    // bytes as they are now. One reference.
    data::ITNData* Clone() override;
    const uint8_t* Bytes() override;
    uint64_t Length() override;

private:
    explicit Win32MappedMemory(uint32_t mode) noexcept : mode_(mode), view_(nullptr), length_(0) {}
    ~Win32MappedMemory() override;

    uint32_t mode_;
    uint8_t* view_;
    uint64_t length_;
};

} // namespace io
} // namespace tnfoundation
