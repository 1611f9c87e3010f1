/*
 * Creates immutable byte objects in two layouts: short data is copied into one block behind its
 * header, longer data into virtual memory pages behind a wrapper. A block that its creator has
 * already filled can also become an object in place, without a copy.
 */
#include "foundation/data/Data.h"

#include <cstring>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/base/WinVMAlloc.h"
#include "foundation/data/DataWrapper.h"

namespace tnfoundation {
namespace data {

namespace {

// A copy in virtual memory pages, held by a wrapper that frees them.
ITNData* CreateLarge(const void* bytes, int64_t length)
{
    base::WinVMAlloc* const allocator = base::WinVMAlloc::Default();
    void* const memory = allocator->Allocate(static_cast<size_t>(length));
    std::memcpy(memory, bytes, static_cast<size_t>(length));
    DataWrapper* wrapper;
    // Until the wrapper exists nothing else owns the pages, so a failure here has to free them
    // before the exception goes on.
    try {
        DataWrapper::Create(&wrapper, memory, length, allocator);
    } catch (...) {
        allocator->Free(memory);
        throw;
    }
    return wrapper;
}

} // namespace

void Data::Create(ITNData** out, const void* bytes, int64_t length)
{
    base::CheckNotNull(out);
    base::CheckLength(length, bytes);
    if (length >= kLargeLength) {
        *out = CreateLarge(bytes, length);
        return;
    }
    Data* const data = new (TNMemory::ExtraBytes{static_cast<size_t>(length)}) Data(static_cast<uint32_t>(length));
    if (length != 0)
        std::memcpy(data->Storage(), bytes, static_cast<size_t>(length));
    *out = data;
}

ITNData* Data::Create(const void* bytes, int64_t length)
{
    ITNData* data;
    Create(&data, bytes, length);
    return ITNType::AutoRelease(data);
}

Data* Data::Adopt(Block* holder, uint32_t length)
{
    base::CheckNotNull(holder);
    base::CheckNotNull(holder->block);
    // A length equal to the capacity is accepted. The sum is made in 64 bits, since a capacity of
    // 0xFFFFFFFF plus 1 would wrap to 0 in 32.
    if (length > holder->capacity)
        base::CheckIndexFailed(length, static_cast<uint64_t>(holder->capacity) + 1);
    Data* const data = new (holder->block) Data(length);
    // The block now belongs to the object; with the pointer cleared, a second Adopt of this holder
    // fails its null check.
    holder->block = nullptr;
    return data;
}

Data* Data::AdoptAutoreleased(Block* holder, uint32_t length)
{
    return ITNType::AutoRelease(Adopt(holder, length));
}

size_t Data::HeaderSize()
{
    return sizeof(Data);
}

ITNData* Data::Clone()
{
    return ITNType::Retain(this);
}

const uint8_t* Data::Bytes()
{
    return Storage();
}

uint64_t Data::Length()
{
    return length_;
}

} // namespace data
} // namespace tnfoundation
