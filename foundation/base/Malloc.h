#pragma once

#include "foundation/base/ITNAllocator.h"

namespace tnfoundation {
namespace base {

// The C runtime heap: calloc, realloc, free. Failures are TNOutOfMemory.
class Malloc : public ITNAllocator {
public:
    // The one instance, immortal.
    static Malloc* Default();

    // calloc(size, 1); size 0 may give null.
    static void* Alloc(size_t size);
    // realloc; size 0 frees the memory and gives null. On failure the old
    // block stays valid.
    static void* Realloc(void* memory, size_t size);
    static void Dealloc(void* memory) noexcept;

    void* Allocate(size_t size) override;
    void Free(void* memory) override;
    void* Reallocate(void* memory, size_t size) override;

private:
    Malloc() noexcept {}
};

} // namespace base
} // namespace tnfoundation
