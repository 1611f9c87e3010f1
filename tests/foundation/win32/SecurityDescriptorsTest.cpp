/*
 * Converts security descriptor text in SDDL form into a binary descriptor and back, and checks
 * that the text survives the round trip. The descriptor belongs to the current autorelease pool,
 * so the success test opens a pool of its own and reads the descriptor before that pool ends. Null
 * and malformed text must throw with the offending text in the message.
 */
#include "foundation/win32/SecurityDescriptors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/base/AutoReleasePoolScope.h"
#include "foundation/base/ITNAutoReleasePool.h"
#include "support/ExpectSysError.h"
#include "support/PoolTest.h"
#include "support/ThrownException.h"

namespace tnfoundation {
namespace win32 {
namespace {

class SecurityDescriptorsTest : public testing::PoolTest {
};

// The descriptor's string form, as the system writes it back.
std::wstring StringOf(PSECURITY_DESCRIPTOR descriptor)
{
    wchar_t* text = nullptr;
    EXPECT_TRUE(::ConvertSecurityDescriptorToStringSecurityDescriptorW(
        descriptor, SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text, nullptr));
    // The system allocates the text with LocalAlloc, so LocalFree has to release it. The holder
    // frees it after the return value has been copied; after a failed conversion text is still
    // null, the deleter is not run and the result is empty.
    struct LocalFreer {
        void operator()(wchar_t* memory) const { ::LocalFree(memory); }
    };
    const std::unique_ptr<wchar_t, LocalFreer> holder(text);
    return text == nullptr ? std::wstring() : std::wstring(text);
}

// The pool's one new object is what frees the descriptor when it drains.
TEST_F(SecurityDescriptorsTest, TextBecomesADescriptorOwnedByThePool)
{
    // Administrators as owner and one entry that allows everyone generic access. The comparison
    // below is exact, so the text has to be spelled just as the system writes it.
    const wchar_t* const sddl = L"O:BAD:(A;;GA;;;WD)";
    base::AutoReleasePoolScope pool;
    const PSECURITY_DESCRIPTOR descriptor = ConvertStringSecurityDescriptorToSecurityDescriptor(sddl);
    EXPECT_EQ(base::ITNAutoReleasePool::Count(), 1u);
    EXPECT_TRUE(::IsValidSecurityDescriptor(descriptor));
    EXPECT_EQ(StringOf(descriptor), sddl);
}

TEST_F(SecurityDescriptorsTest, TextThatIsNoDescriptorFailsWithTheText)
{
    testing::ExpectSysError<system::TNSysError>(
        [] { ConvertStringSecurityDescriptorToSecurityDescriptor(nullptr); }, ERROR_INVALID_PARAMETER,
        "ConvertStringSecurityDescriptorToSecurityDescriptor('(null)') failed");
    // Which code a malformed entry gets differs between systems.
    const std::wstring message =
        testing::ThrownBy([] { ConvertStringSecurityDescriptorToSecurityDescriptor(L"D:(nonsense)"); }).message;
    // A search backwards from position 0 can match only at the start, which makes this a prefix
    // test; the code and the system's text after the bracket stay open.
    EXPECT_EQ(message.rfind(L"ConvertStringSecurityDescriptorToSecurityDescriptor('D:(nonsense)') failed <", 0), 0u)
        << message;
}

} // namespace
} // namespace win32
} // namespace tnfoundation
