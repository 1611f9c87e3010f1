/*
 * Keeps a resizable byte buffer in one heap block that it owns. Changes of size go through
 * SetLength, which picks a capacity, moves the block if needed and zeroes the bytes gained;
 * creation with a length uses the same path. Pointers to the bytes can become stale whenever the
 * length changes, so they must be fetched again afterwards.
 */
#include "foundation/data/MutableData.h"

#include <cstring>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/base/Malloc.h"
#include "foundation/base/TNException.h"
#include "foundation/data/Data.h"

namespace tnfoundation {
namespace data {

namespace {

constexpr uint64_t kMinCapacity = 16;

// 0 for 0, else the smallest power of two that holds length, at least 16.
uint64_t CapacityFor(uint64_t length)
{
    if (length == 0)
        return 0;
    // Doubles from 16 upwards: 5 gives 16, 17 gives 32 and 100 gives 128. SetLength refuses
    // lengths above 2^30 first, so the shift cannot overflow.
    uint64_t capacity = kMinCapacity;
    while (capacity < length)
        capacity <<= 1;
    return capacity;
}

} // namespace

void MutableData::Create(MutableData** out, int64_t capacity)
{
    base::CheckNotNull(out);
    base::CheckSize(capacity);
    *out = new MutableData();
}

MutableData* MutableData::Create(int64_t capacity)
{
    MutableData* data;
    Create(&data, capacity);
    return ITNType::AutoRelease(data);
}

void MutableData::CreateWithLength(MutableData** out, int64_t length)
{
    base::CheckNotNull(out);
    base::CheckSize(length);
    MutableData* const data = new MutableData();
    // The object is not yet in out when SetLength can throw, so its reference has to be dropped
    // here.
    try {
        data->SetLength(length);
    } catch (...) {
        ITNType::Release(data);
        throw;
    }
    *out = data;
}

MutableData* MutableData::CreateWithLength(int64_t length)
{
    MutableData* data;
    CreateWithLength(&data, length);
    return ITNType::AutoRelease(data);
}

MutableData::~MutableData()
{
    base::Malloc::Dealloc(bytes_);
}

ITNData* MutableData::Clone()
{
    ITNData* copy;
    Data::Create(&copy, bytes_, static_cast<int64_t>(length_));
    return copy;
}

const uint8_t* MutableData::Bytes()
{
    // Null while nothing has been allocated yet, as after Create.
    return bytes_;
}

uint64_t MutableData::Length()
{
    return length_;
}

uint8_t* MutableData::MutableBytes()
{
    return bytes_;
}

ITNMutableData* MutableData::SetLength(int64_t length)
{
    base::CheckSize(length);
    const auto newLength = static_cast<uint64_t>(length);
    if (newLength == length_)
        return this;
    if (newLength > static_cast<uint64_t>(kMaxLength))
        base::ThrowOutOfMemory();
    // Shrinking waits until less than half is used, so small changes around a boundary do not
    // reallocate each time. With a capacity of 64, a length of 32 keeps the block and 31 moves to
    // 32.
    if (newLength > capacity_ || newLength < capacity_ / 2) {
        const uint64_t capacity = CapacityFor(newLength);
        bytes_ = static_cast<uint8_t*>(base::Malloc::Realloc(bytes_, static_cast<size_t>(capacity)));
        capacity_ = capacity;
    }
    // Also clears bytes left from an earlier, longer content: going from 20 to 10 and back to 20
    // yields ten zeros at the end.
    if (newLength > length_)
        std::memset(bytes_ + length_, 0, newLength - length_);
    length_ = newLength;
    return this;
}

} // namespace data
} // namespace tnfoundation
