/*
 * Gives a class family its own new and delete: the heap forms throw TNOutOfMemory on failure, and
 * the placement forms hand back the caller's address.
 */
#include "foundation/base/TNMemory.h"

#include <cstdlib>

#include "foundation/base/TNException.h"

namespace tnfoundation {
namespace base {

// Destructors are noexcept by default; this lets an exception leave a derived one instead of
// ending the process.
TNMemory::~TNMemory() noexcept(false) = default;

void* TNMemory::operator new(std::size_t size)
{
    void* memory = std::malloc(size);
    if (memory == nullptr)
        ThrowOutOfMemory();
    return memory;
}

void* TNMemory::operator new(std::size_t size, ExtraBytes extra)
{
    // Keeps the sum from wrapping: size 24 with SIZE_MAX - 10 extra bytes would ask for only 13.
    if (extra.count > SIZE_MAX - size)
        ThrowOutOfMemory();
    void* memory = std::calloc(size + extra.count, 1);
    if (memory == nullptr)
        ThrowOutOfMemory();
    return memory;
}

void* TNMemory::operator new(std::size_t, void* where) noexcept
{
    return where;
}

void* TNMemory::operator new(std::size_t, void* where, StaticStorage) noexcept
{
    return where;
}

void TNMemory::operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

// Runs only when a constructor throws after the ExtraBytes form of new; an ordinary delete uses
// the sized form above.
void TNMemory::operator delete(void* memory, ExtraBytes) noexcept
{
    std::free(memory);
}

// The storage belongs to the caller, so a throwing constructor must not free it.
void TNMemory::operator delete(void*, void*) noexcept {}

void TNMemory::operator delete(void*, void*, StaticStorage) noexcept {}

} // namespace base
} // namespace tnfoundation
