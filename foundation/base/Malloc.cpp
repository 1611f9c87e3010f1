/*
 * Maps the allocator interface onto calloc, realloc and free, turning failures into exceptions.
 * The virtual methods forward to the static ones, so a block obtained through either may be freed
 * through the other.
 */
#include "foundation/base/Malloc.h"

#include <cstdlib>
#include <new>

#include "foundation/base/TNException.h"

namespace tnfoundation {
namespace base {

Malloc* Malloc::Default()
{
    static Malloc* const instance = new (StaticStorageFor<Malloc>(), Static) Malloc();
    return instance;
}

void* Malloc::Alloc(size_t size)
{
    void* memory = std::calloc(size, 1);
    if (memory == nullptr && size != 0)
        ThrowOutOfMemory();
    return memory;
}

void* Malloc::Realloc(void* memory, size_t size)
{
    // Handled apart because realloc with size 0 may return null, which the check below would take
    // for a failure.
    if (memory != nullptr && size == 0) {
        std::free(memory);
        return nullptr;
    }
    // Unlike Alloc, this does not clear the bytes a block gains by growing.
    void* resized = std::realloc(memory, size);
    if (resized == nullptr)
        ThrowOutOfMemory();
    return resized;
}

void Malloc::Dealloc(void* memory) noexcept
{
    std::free(memory);
}

void* Malloc::Allocate(size_t size)
{
    return Alloc(size);
}

void Malloc::Free(void* memory)
{
    Dealloc(memory);
}

void* Malloc::Reallocate(void* memory, size_t size)
{
    return Realloc(memory, size);
}

} // namespace base
} // namespace tnfoundation
