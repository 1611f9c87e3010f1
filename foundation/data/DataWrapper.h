#pragma once

#include "foundation/data/ITNData.h"

namespace tnfoundation {
namespace base { class ITNAllocator; }

namespace data {

// Bytes that an allocator owns, used in place and freed through it when the
// wrapper goes.
class DataWrapper : public ITNData {
public:
    // Takes over the memory and retains the allocator; one reference.
    static void Create(DataWrapper** out, void* bytes, int64_t length, base::ITNAllocator* allocator);
    static DataWrapper* Create(void* bytes, int64_t length, base::ITNAllocator* allocator);

    // The wrapper itself with one more reference.
    ITNData* Clone() override;
    const uint8_t* Bytes() override;
    uint64_t Length() override;

private:
    DataWrapper(void* bytes, int64_t length, base::ITNAllocator* allocator) noexcept;
    ~DataWrapper() override;

    base::ITNAllocator* allocator_;
    uint64_t length_;
    uint8_t* bytes_;
};

} // namespace data
} // namespace tnfoundation
