#pragma once

#include <cstdint>

#include "foundation/base/ITNAllocator.h"

namespace tnfoundation {
namespace win32 {

// The Win32 local heap (LocalAlloc, LocalReAlloc, LocalFree): the memory that
// security functions hand out.
class LocalAllocator : public base::ITNAllocator {
public:
    // The one instance, immortal.
    static LocalAllocator* Default();

    // Zero-filled; TNOutOfMemory when a non-zero size gets nothing.
    void* Allocate(size_t size) override;
    void Free(void* memory) override;
    // The block may move; bytes added are zero. Size 0 frees the block and
    // answers null.
    void* Reallocate(void* memory, size_t size) override;

private:
    LocalAllocator() noexcept {}
};

// Hands local memory of length bytes that a system call gave out to a new
// wrapper that frees it when the calling thread's current autorelease pool
// drains; frees it at once when the wrapper cannot be made.
void FreeLocalAtDrain(void* memory, int64_t length);

} // namespace win32
} // namespace tnfoundation
