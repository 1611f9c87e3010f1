#pragma once

#include "foundation/data/ITNData.h"

namespace tnfoundation {
namespace data {

// Immutable bytes kept in the object's own block, after its header.
class Data : public ITNData {
public:
    // Copies below this many bytes live inline; from it on they go to
    // virtual memory pages, held by a DataWrapper.
    static constexpr int64_t kLargeLength = 0x20000;

    // A block that its creator allocated through the allocation family, with
    // room for HeaderSize() bytes and then capacity bytes of data, which it
    // writes at HeaderSize().
    struct Block {
        uint32_t capacity;
        void* block;
    };

    // A copy of the bytes, one reference: a Data, or a DataWrapper over
    // virtual memory from kLargeLength bytes on.
    static void Create(ITNData** out, const void* bytes, int64_t length);
    static ITNData* Create(const void* bytes, int64_t length);

    // Makes the block a Data of length bytes in place; one reference, and the
    // holder's block pointer is cleared. The length must not exceed the capacity.
    static Data* Adopt(Block* holder, uint32_t length);
    // The same, autoreleased.
    static Data* AdoptAutoreleased(Block* holder, uint32_t length);
    // Where the bytes of an adopted block begin.
    static size_t HeaderSize();

    // The object itself with one more reference.
    ITNData* Clone() override;
    const uint8_t* Bytes() override;
    uint64_t Length() override;

private:
    explicit Data(uint32_t length) noexcept : length_(length) {}
    // The bytes follow the object in its block.
    uint8_t* Storage() noexcept { return reinterpret_cast<uint8_t*>(this + 1); }

    uint32_t length_;
};

} // namespace data
} // namespace tnfoundation
