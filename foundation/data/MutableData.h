#pragma once

#include "foundation/data/ITNMutableData.h"

namespace tnfoundation {
namespace data {

// Growable bytes on the C runtime heap. The capacity is 0 or a power of two
// from 16 to 2^30; it grows to fit and shrinks when the length drops below
// half of it.
class MutableData : public ITNMutableData {
public:
    static constexpr int64_t kMaxLength = int64_t(1) << 30;

    // An empty buffer, one reference; the capacity is only checked, the first
    // growth allocates.
    static void Create(MutableData** out, int64_t capacity);
    static MutableData* Create(int64_t capacity);
    // length zero bytes, one reference.
    static void CreateWithLength(MutableData** out, int64_t length);
    static MutableData* CreateWithLength(int64_t length);

    // An immutable copy (Data::Create), one reference.
    ITNData* Clone() override;
    const uint8_t* Bytes() override;
    uint64_t Length() override;
    uint8_t* MutableBytes() override;
    // Above kMaxLength: TNOutOfMemory, nothing changed.
    ITNMutableData* SetLength(int64_t length) override;

    uint64_t Capacity() const { return capacity_; }

private:
    MutableData() noexcept : length_(0), capacity_(0), bytes_(nullptr) {}
    ~MutableData() override;

    uint64_t length_;
    uint64_t capacity_;
    uint8_t* bytes_;
};

} // namespace data
} // namespace tnfoundation
