/*
 * Presents an existing memory block as data without copying it. The wrapper keeps a reference to
 * the allocator for its whole life, so the block can go back to where it came from.
 */
#include "foundation/data/DataWrapper.h"

#include "foundation/base/ArgumentChecks.h"
#include "foundation/base/ITNAllocator.h"

namespace tnfoundation {
namespace data {

DataWrapper::DataWrapper(void* bytes, int64_t length, base::ITNAllocator* allocator) noexcept
    : allocator_(ITNType::Retain(allocator)),
      length_(static_cast<uint64_t>(length)),
      bytes_(static_cast<uint8_t*>(bytes))
{
}

DataWrapper::~DataWrapper()
{
    // The order matters: Release may destroy the allocator that Free still needs.
    allocator_->Free(bytes_);
    ITNType::Release(allocator_);
}

void DataWrapper::Create(DataWrapper** out, void* bytes, int64_t length, base::ITNAllocator* allocator)
{
    // The checks come before the object is built, so a call that fails leaves the memory with the
    // caller.
    base::CheckNotNull(out);
    base::CheckLength(length, bytes);
    base::CheckNotNull(allocator);
    *out = new DataWrapper(bytes, length, allocator);
}

DataWrapper* DataWrapper::Create(void* bytes, int64_t length, base::ITNAllocator* allocator)
{
    DataWrapper* wrapper;
    Create(&wrapper, bytes, length, allocator);
    return ITNType::AutoRelease(wrapper);
}

ITNData* DataWrapper::Clone()
{
    return ITNType::Retain(this);
}

const uint8_t* DataWrapper::Bytes()
{
    return bytes_;
}

uint64_t DataWrapper::Length()
{
    return length_;
}

} // namespace data
} // namespace tnfoundation
