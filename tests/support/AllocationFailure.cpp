/*
 * Replaces the global operator new and delete so that one chosen allocation of a thread throws
 * std::bad_alloc. The holder's constructor sets a per-thread countdown, both forms of operator new
 * lower it through Allocate, and the destructor clears it.
 */
#include "support/AllocationFailure.h"

#include <cstdlib>
#include <new>

namespace tnfoundation {
namespace testing {

namespace {

// Allocations still to come before the failing one; 0 while disarmed. Only
// the arming thread counts.
thread_local int64_t tCountdown = 0;
thread_local bool tFired = false;

void* Allocate(std::size_t size)
{
    // With nth 3 the countdown goes to 2, to 1, then to 0, where the third call throws. It stays
    // at 0, so later allocations succeed again.
    if (tCountdown > 0 && --tCountdown == 0) {
        tFired = true;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would pass for exhausted memory here.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

} // namespace

AllocationFailure::AllocationFailure(int64_t nth)
{
    tFired = false;
    tCountdown = nth;
}

AllocationFailure::~AllocationFailure()
{
    tCountdown = 0;
}

bool AllocationFailure::Fired() const
{
    return tFired;
}

} // namespace testing
} // namespace tnfoundation

void* operator new(std::size_t size)
{
    return tnfoundation::testing::Allocate(size);
}

void* operator new[](std::size_t size)
{
    return tnfoundation::testing::Allocate(size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
