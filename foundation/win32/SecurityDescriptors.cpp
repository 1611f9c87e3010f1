/*
 * Converts a security descriptor string to its binary form and ties the result's lifetime to the
 * autorelease pool.
 */
#include "foundation/win32/SecurityDescriptors.h"

#include "foundation/win32/LastError.h"
#include "foundation/win32/LocalAllocator.h"

namespace tnfoundation {
namespace win32 {

PSECURITY_DESCRIPTOR ConvertStringSecurityDescriptorToSecurityDescriptor(const wchar_t* sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ULONG size = 0;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, &size))
        ThrowLastErrorF("ConvertStringSecurityDescriptorToSecurityDescriptor('%S') failed", sddl);
    // The system allocated the descriptor with LocalAlloc; it is registered here for release, so
    // the caller must not free it.
    FreeLocalAtDrain(descriptor, size);
    return descriptor;
}

} // namespace win32
} // namespace tnfoundation
