#include <gtest/gtest.h>

#include "foundation/io/StdStream.h"
#include "support/PoolTest.h"
#include "support/TempFile.h"

namespace tnfoundation {
namespace {

// Puts a handle of a temporary file in the place of the process's standard
// input for the test and restores the original afterwards.
class StdStreamClose : public testing::PoolTest {
protected:
    void SetUp() override
    {
        original_ = ::GetStdHandle(STD_INPUT_HANDLE);
        file_.Write("input");
        replacement_ = ::CreateFileW(file_.Path().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(replacement_, INVALID_HANDLE_VALUE);
        ::SetStdHandle(STD_INPUT_HANDLE, replacement_);
    }
    void TearDown() override { ::SetStdHandle(STD_INPUT_HANDLE, original_); }

    HANDLE original_ = nullptr;
    HANDLE replacement_ = nullptr;
    testing::TempFile file_;
};

TEST_F(StdStreamClose, ForgetsTheClosedHandle)
{
    io::StdStream* in = io::StdStream::StdIn();
    char buffer[8];
    EXPECT_EQ(in->Read(buffer, sizeof buffer), 5u);
    in->Close();
    DWORD flags;
    EXPECT_FALSE(::GetHandleInformation(replacement_, &flags));
    EXPECT_EQ(::GetStdHandle(STD_INPUT_HANDLE), nullptr);
    EXPECT_EQ(in->Handle(), nullptr);
    // Like a process without that handle: nothing to read, nothing to close.
    EXPECT_EQ(in->Read(buffer, sizeof buffer), 0u);
    in->Close();
}

} // namespace
} // namespace tnfoundation
