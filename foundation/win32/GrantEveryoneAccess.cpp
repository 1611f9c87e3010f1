/*
 * Adds an allow entry for Everyone to an object's access list: it reads the list, merges the entry
 * into a new one and writes that back. The memory used on the way belongs to the current
 * autorelease pool, so the throwing paths need no cleanup of their own.
 */
#include "foundation/win32/GrantEveryoneAccess.h"

#include <aclapi.h>

#include "foundation/base/ITNAutoReleasePool.h"
#include "foundation/system/Win32Domain.h"
#include "foundation/win32/LastError.h"
#include "foundation/win32/LocalAllocator.h"

namespace tnfoundation {
namespace win32 {

namespace {

// Room for any SID.
constexpr DWORD kSidSize = 68;

} // namespace

void GrantEveryoneAccess(HANDLE handle, SE_OBJECT_TYPE objectType, DWORD accessMask)
{
    void* const sid = base::ITNAutoReleasePool::Allocate(kSidSize, LocalAllocator::Default());
    // Goes in as the room at sid and comes back as the size used, so it cannot be the constant.
    DWORD sidSize = kSidSize;
    if (!::CreateWellKnownSid(WinWorldSid, nullptr, sid, &sidSize))
        ThrowLastError("CreateWellKnownSid(WinWorldSid)");

    ACL* currentAcl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD status = ::GetSecurityInfo(handle, objectType, DACL_SECURITY_INFORMATION, nullptr, nullptr, &currentAcl,
                                     nullptr, &descriptor);
    if (status != ERROR_SUCCESS)
        system::ThrowWin32CallError("GetSecurityInfo", static_cast<int32_t>(status));
    // currentAcl points into the descriptor, which must therefore outlive SetEntriesInAclW;
    // freeing at the drain ensures that. LocalFree needs only the pointer, so the length of 1 does
    // not limit what is freed.
    FreeLocalAtDrain(descriptor, 1);

    EXPLICIT_ACCESS_W access = {};
    access.grfAccessPermissions = accessMask;
    // GRANT_ACCESS adds to the rights Everyone already has; SET_ACCESS would replace them.
    access.grfAccessMode = GRANT_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.pMultipleTrustee = nullptr;
    access.Trustee.MultipleTrusteeOperation = NO_MULTIPLE_TRUSTEE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    // With TRUSTEE_IS_SID this field carries the SID pointer, not a name.
    access.Trustee.ptstrName = static_cast<LPWSTR>(sid);
    ACL* newAcl = nullptr;
    status = ::SetEntriesInAclW(1, &access, currentAcl, &newAcl);
    if (status != ERROR_SUCCESS)
        system::ThrowWin32CallError("SetEntriesInAclW", static_cast<int32_t>(status));
    FreeLocalAtDrain(newAcl, 1);

    status = ::SetSecurityInfo(handle, objectType, DACL_SECURITY_INFORMATION, nullptr, nullptr, newAcl, nullptr);
    if (status != ERROR_SUCCESS)
        system::ThrowWin32CallError("SetSecurityInfo", static_cast<int32_t>(status));
}

} // namespace win32
} // namespace tnfoundation
