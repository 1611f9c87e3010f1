/*
 * Allocates and frees pages through the system calls, throwing the last error when they report
 * failure.
 */
#include "foundation/win32/VirtualMemory.h"

#include "foundation/win32/LastError.h"

namespace tnfoundation {
namespace win32 {

void* VirtualAlloc(SIZE_T size, void* address, DWORD allocationType, DWORD protection)
{
    // The wrapper takes size first, the system takes the address first, so the two swap places
    // here.
    void* const memory = ::VirtualAlloc(address, size, allocationType, protection);
    if (memory == nullptr)
        ThrowLastErrorF("VirtualAlloc(size = %llx) failed", static_cast<unsigned long long>(size));
    return memory;
}

void VirtualFree(void* address, SIZE_T size, DWORD freeType)
{
    if (!::VirtualFree(address, size, freeType))
        ThrowLastError("VirtualFree");
}

} // namespace win32
} // namespace tnfoundation
