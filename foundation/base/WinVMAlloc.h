#pragma once

#include "foundation/base/ITNAllocator.h"

namespace tnfoundation {
namespace base {

// Whole committed pages of virtual memory, for large buffers. Failures are
// Win32-domain errors; blocks cannot be resized.
class WinVMAlloc : public ITNAllocator {
public:
    // The one instance, immortal.
    static WinVMAlloc* Default();

    // Read-write pages, zero-filled; size 0 counts as 1.
    void* Allocate(size_t size) override;
    // Null: nothing.
    void Free(void* memory) override;
    // Always TNUnsupportedOperation.
    void* Reallocate(void* memory, size_t size) override;

private:
    WinVMAlloc() noexcept {}
};

} // namespace base
} // namespace tnfoundation
