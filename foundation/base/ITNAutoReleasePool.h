#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/ITNBase.h"

namespace tnfoundation {
class ITNType;

namespace base {

class ITNAllocator;

// A thread's autorelease pool: objects handed to it are released when it
// drains. The static operations work on the calling thread's current active
// pool (none while the thread's outermost pool is idle).
class ITNAutoReleasePool {
public:
    // Walks a pool's objects.
    struct IVisitor : public ITNBase {
        // False ends the walk.
        virtual bool Visit(ITNType* object) = 0;
    };

    virtual ~ITNAutoReleasePool();
    // Ends a pool returned by Push, on the thread that pushed it, innermost
    // first: a nested pool is destroyed, the outermost drained and kept idle.
    virtual void Release() = 0;

    // Makes a pool current for the calling thread and returns it.
    static ITNAutoReleasePool* Push();
    static bool Contains(ITNType* object);
    // The pool and its objects on the log at DEBUG.
    static void Dump();
    static uint32_t Count();
    // Pools in the chain of the current active pool.
    static uint32_t Depth();
    static void Visit(IVisitor* visitor);
    // size bytes from the allocator, freed when the current pool drains.
    static void* Allocate(size_t size, ITNAllocator* allocator);

protected:
    ITNAutoReleasePool() = default;
    ITNAutoReleasePool(const ITNAutoReleasePool&) = delete;
    ITNAutoReleasePool& operator=(const ITNAutoReleasePool&) = delete;
};

} // namespace base
} // namespace tnfoundation
