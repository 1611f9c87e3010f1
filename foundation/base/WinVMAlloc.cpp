/*
 * Hands out memory straight from the operating system through one shared instance, built on first
 * use in static storage so that buffers can still be freed late in unloading.
 */
#include "foundation/base/WinVMAlloc.h"

#include <windows.h>

#include "foundation/base/TNException.h"
#include "foundation/win32/VirtualMemory.h"

namespace tnfoundation {
namespace base {

WinVMAlloc* WinVMAlloc::Default()
{
    static WinVMAlloc* const instance = new (StaticStorageFor<WinVMAlloc>(), Static) WinVMAlloc();
    return instance;
}

void* WinVMAlloc::Allocate(size_t size)
{
    return win32::VirtualAlloc(size == 0 ? 1 : size, nullptr, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

void WinVMAlloc::Free(void* memory)
{
    // With MEM_RELEASE Windows demands a size of 0 and frees the entire reservation.
    if (memory != nullptr)
        win32::VirtualFree(memory, 0, MEM_RELEASE);
}

void* WinVMAlloc::Reallocate(void*, size_t)
{
    ThrowUnsupportedOperationF("tnfoundation::base::WinVMAlloc::Reallocate");
}

} // namespace base
} // namespace tnfoundation
