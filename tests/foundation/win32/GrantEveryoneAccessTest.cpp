/*
 * Grants Everyone a right on a fresh event and reads the event's access list back through the
 * system's own functions, so the wrapper is not checked by its own means. A second test passes a
 * handle value that names no object and expects the message of the first call that fails.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>

#include "support/ThrownException.h"
#include "support/PoolTest.h"
#include "foundation/win32/Events.h"
#include "foundation/win32/GrantEveryoneAccess.h"

namespace tnfoundation {
namespace {

// The access that the object's list allows Everyone, summed over its entries.
DWORD EveryoneAccess(HANDLE handle)
{
    // The list points into the descriptor, so the descriptor alone is freed, and not before the
    // loop is done.
    ACL* acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(handle, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl, nullptr,
                          &descriptor) != ERROR_SUCCESS)
        return 0;
    BYTE everyone[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof everyone;
    ::CreateWellKnownSid(WinWorldSid, nullptr, everyone, &size);
    DWORD access = 0;
    // A null list would be skipped and count as no access. Entries of other types, denying ones
    // among them, are ignored.
    for (DWORD i = 0; acl != nullptr && i < acl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        if (::GetAce(acl, i, reinterpret_cast<void**>(&ace)) && ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
            ::EqualSid(&ace->SidStart, everyone))
            access |= ace->Mask;
    }
    ::LocalFree(descriptor);
    return access;
}

class GrantEveryoneAccess : public testing::PoolTest {
};

TEST_F(GrantEveryoneAccess, AddsAnAllowingEntry)
{
    const HANDLE event = win32::CreateEvent(TRUE, FALSE, nullptr, nullptr);
    // Shows that the right is absent beforehand, so the check after the grant cannot pass by
    // itself.
    EXPECT_EQ(EveryoneAccess(event) & SYNCHRONIZE, 0u);
    win32::GrantEveryoneAccess(event, SE_KERNEL_OBJECT, SYNCHRONIZE);
    EXPECT_EQ(EveryoneAccess(event) & SYNCHRONIZE, static_cast<DWORD>(SYNCHRONIZE));
    ::CloseHandle(event);
}

TEST_F(GrantEveryoneAccess, ReportsTheFailingCall)
{
    const auto thrown = testing::ThrownBy([] {
        win32::GrantEveryoneAccess(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7FF0)), SE_KERNEL_OBJECT,
                                   SYNCHRONIZE);
    });
    // Searching backwards from position 0 makes this a test of how the message begins.
    EXPECT_EQ(thrown.message.rfind(L"GetSecurityInfo() failed <6: ", 0), 0u);
}

} // namespace
} // namespace tnfoundation
