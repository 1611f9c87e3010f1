#include "foundation/win32/LocalAllocator.h"

#include <windows.h>

#include "foundation/base/TNException.h"
#include "foundation/data/DataWrapper.h"

namespace tnfoundation {
namespace win32 {

LocalAllocator* LocalAllocator::Default()
{
    static LocalAllocator* const instance = new (StaticStorageFor<LocalAllocator>(), Static) LocalAllocator();
    return instance;
}

void* LocalAllocator::Allocate(size_t size)
{
    void* const memory = ::LocalAlloc(LMEM_ZEROINIT, size);
    if (memory == nullptr && size != 0)
        base::ThrowOutOfMemory();
    return memory;
}

void LocalAllocator::Free(void* memory)
{
    ::LocalFree(memory);
}

void* LocalAllocator::Reallocate(void* memory, size_t size)
{
    // The system keeps a block of no bytes; a resize to nothing frees it, as
    // the heap allocator's does.
    if (memory != nullptr && size == 0) {
        Free(memory);
        return nullptr;
    }
    // Without LMEM_MOVEABLE a fixed block cannot grow beyond its place.
    void* const resized = ::LocalReAlloc(memory, size, LMEM_MOVEABLE | LMEM_ZEROINIT);
    if (resized == nullptr && size != 0)
        base::ThrowOutOfMemory();
    return resized;
}

void FreeLocalAtDrain(void* memory, int64_t length)
{
    try {
        data::DataWrapper::Create(memory, length, LocalAllocator::Default());
    } catch (...) {
        ::LocalFree(memory);
        throw;
    }
}

} // namespace win32
} // namespace tnfoundation
