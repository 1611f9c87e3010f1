#pragma once

#include <cstdint>

#include "foundation/data/TNRange.h"
#include "foundation/util/ITNCloning.h"

namespace tnfoundation {
namespace data {

// An immutable run of bytes.
class ITNData : public util::ITNCloning {
public:
    // Same length and bytes.
    bool Equals(ITNType* other) override;
    // The ELF hash of the first 16 bytes at most.
    uint32_t Hash() override;
    // The class name and address, the length and the bytes in hexadecimal
    // (the first 16 and the last 8 of a run of 24 or more).
    void Describe(ITNStringAppender& out) override;

    virtual const uint8_t* Bytes() = 0;
    virtual uint64_t Length() = 0;

    // All bytes into buffer.
    void GetBytes(void* buffer);
    // The range's bytes into buffer.
    void GetBytes(void* buffer, TNRange range);
    // A copy of the range's bytes, autoreleased.
    ITNData* Subdata(TNRange range);

protected:
    ITNData() noexcept {}
};

} // namespace data
} // namespace tnfoundation
