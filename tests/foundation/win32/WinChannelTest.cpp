/*
 * Checks a channel that reads and writes through a Windows file handle, and above all who closes
 * that handle. A created channel takes over the handle it is given, while Wrap either takes it
 * over or works on a duplicate. Tests compare the raw handle's state before and after a channel is
 * closed or its pool ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/Ref.h"
#include "support/ThrownException.h"
#include "support/PoolTest.h"
#include "support/SysErrorCode.h"
#include "support/TempFile.h"
#include "foundation/win32/WinChannel.h"

namespace tnfoundation {
namespace {

using testing::ThrownBy;
using win32::WinChannel;

class WinChannelTest : public testing::PoolTest {
protected:
    // The caller owns the handle until a channel takes it. Full sharing lets the file be opened
    // again while this handle is still open.
    HANDLE OpenFile(DWORD access, DWORD disposition)
    {
        const HANDLE handle =
            ::CreateFileW(file_.Path().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, disposition, 0, nullptr);
        EXPECT_NE(handle, INVALID_HANDLE_VALUE);
        return handle;
    }

    // The query fails for a closed handle. Windows may reuse handle values, so the answer means
    // something only right after the close.
    static bool IsOpen(HANDLE handle)
    {
        DWORD flags;
        return ::GetHandleInformation(handle, &flags) != 0;
    }

    testing::TempFile file_;
};

TEST_F(WinChannelTest, ReadsAndWritesItsHandle)
{
    {
        // The block ends the writer's reference before the file's contents are read.
        Ref<WinChannel> writer;
        WinChannel::Create(&writer, OpenFile(GENERIC_WRITE, CREATE_ALWAYS));
        EXPECT_EQ(writer->Write("hello", 5), 5u);
        writer->Flush();
    }
    EXPECT_EQ(file_.Contents(), "hello");
    WinChannel* reader = WinChannel::Create(OpenFile(GENERIC_READ, OPEN_EXISTING));
    char buffer[8] = {};
    EXPECT_EQ(reader->Read(buffer, sizeof buffer), 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    // At the end of the file a read returns 0 and does not throw.
    EXPECT_EQ(reader->Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(reader->Source(), nullptr);
}

TEST_F(WinChannelTest, CloseReleasesTheHandleOnce)
{
    const HANDLE handle = OpenFile(GENERIC_WRITE, CREATE_ALWAYS);
    WinChannel* channel = WinChannel::Create(handle);
    EXPECT_EQ(channel->Handle(), handle);
    channel->Close();
    EXPECT_EQ(channel->Handle(), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(IsOpen(handle));
    // A second close does nothing, since the channel no longer holds a handle.
    channel->Close();
    const auto thrown = ThrownBy([channel] { channel->Write("x", 1); });
    // Code 6 is the system's invalid handle error, as the write is tried on INVALID_HANDLE_VALUE.
    EXPECT_EQ(thrown.message.rfind(L"WriteFile() failed <6: ", 0), 0u) << thrown.message;
}

TEST_F(WinChannelTest, WrapOwnsTheHandleOrADuplicate)
{
    const HANDLE handle = OpenFile(GENERIC_WRITE, CREATE_ALWAYS);
    // Declared outside the block because its value is needed after the pool has released the
    // channel.
    HANDLE duplicate;
    {
        base::AutoReleasePoolScope pool;
        WinChannel* channel = WinChannel::Wrap(handle, true);
        duplicate = channel->Handle();
        EXPECT_NE(duplicate, handle);
        EXPECT_EQ(channel->Write("dup", 3), 3u);
    }
    // The end of the pool closed the duplicate and left the original open.
    EXPECT_FALSE(IsOpen(duplicate));
    EXPECT_TRUE(IsOpen(handle));
    {
        base::AutoReleasePoolScope pool;
        // Without duplication the channel owns the original itself, so this pool's end closes it.
        EXPECT_EQ(WinChannel::Wrap(handle, false)->Handle(), handle);
    }
    EXPECT_FALSE(IsOpen(handle));
    EXPECT_EQ(file_.Contents(), "dup");
}

TEST_F(WinChannelTest, NullOutPointerLeavesTheHandleToTheCaller)
{
    const HANDLE handle = OpenFile(GENERIC_READ, CREATE_ALWAYS);
    // Ownership passes only when the channel is made; after this exception the caller still has to
    // close the handle.
    EXPECT_THROW(WinChannel::Create(nullptr, handle), base::TNNullPtr);
    EXPECT_TRUE(IsOpen(handle));
    ::CloseHandle(handle);
}

TEST_F(WinChannelTest, WrapOfABadHandleFailsToDuplicate)
{
    // Kept as a lambda because it runs twice, once for the code and once for the message.
    const auto wrap = [] { WinChannel::Wrap(reinterpret_cast<HANDLE>(0x7FF0), true); };
    EXPECT_EQ(testing::SysErrorCode(wrap), ERROR_INVALID_HANDLE);
    const auto thrown = ThrownBy(wrap);
    EXPECT_EQ(thrown.message.rfind(L"DuplicateHandle() failed <6: ", 0), 0u) << thrown.message;
}

} // namespace
} // namespace tnfoundation
