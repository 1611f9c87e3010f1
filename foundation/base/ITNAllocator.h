#pragma once

#include <cstddef>

#include "foundation/ITNType.h"

namespace tnfoundation {
namespace base {

// A source of memory.
class ITNAllocator : public ITNType {
public:
    // Zero-filled memory.
    virtual void* Allocate(size_t size) = 0;
    virtual void Free(void* memory) = 0;
    virtual void* Reallocate(void* memory, size_t size) = 0;
};

} // namespace base
} // namespace tnfoundation
