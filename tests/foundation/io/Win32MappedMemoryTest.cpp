/*
 * Checks views of files mapped into memory as data objects. The fixture gives its file ten known
 * bytes before each test, opens it, and lets the tests read or overwrite a view directly. They fix
 * when a clone may share the view, in which mode writes reach the file, and that a view stays
 * valid after its channel is closed. Channels and views belong to the pool, so a test that must
 * see the view gone opens an inner pool.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/Ref.h"
#include "foundation/data/Data.h"
#include "foundation/data/ITNString.h"
#include "support/ThrownException.h"
#include "foundation/io/Win32FileChannel.h"
#include "foundation/io/Win32MappedMemory.h"
#include "support/PoolTest.h"
#include "support/SysErrorCode.h"
#include "support/TempFile.h"

namespace tnfoundation {
namespace {

using data::ITNData;
using io::Win32FileChannel;
using io::Win32MappedMemory;
using testing::ThrownBy;

class MappedMemory : public testing::PoolTest {
protected:
    void SetUp() override { file_.Write("0123456789"); }

    // Open hands over a reference; AutoRelease passes it to the pool, so the tests need not
    // release the channel.
    Win32FileChannel* Open(uint32_t flags)
    {
        Win32FileChannel* channel;
        Win32FileChannel::Open(&channel, data::ITNString::Create(file_.Path().c_str()), flags);
        return ITNType::AutoRelease(channel);
    }

    // A view has no closing NUL, so the length must come from the object.
    static std::string TextOf(ITNData* data)
    {
        return std::string(reinterpret_cast<const char*>(data->Bytes()), data->Length());
    }
    // Writes straight into the view past the const of Bytes(). It needs a writable view at least
    // as long as the text.
    static void Overwrite(ITNData* data, const char* text)
    {
        std::memcpy(const_cast<uint8_t*>(data->Bytes()), text, std::strlen(text));
    }

    testing::TempFile file_;
};

TEST_F(MappedMemory, ReadOnlyViewIsItsOwnClone)
{
    Win32MappedMemory* memory = Win32MappedMemory::Map(Open(0x1), Win32MappedMemory::ReadOnly, 0, 6);
    EXPECT_EQ(TextOf(memory), "012345");
    EXPECT_TRUE(memory->Equals(data::Data::Create("012345", 6)));
    Ref<ITNData> clone(memory->Clone());
    // The same object comes back: a read-only view cannot be changed through itself, so no copy of
    // the bytes is made. The Ref holds the reference that Clone returned.
    EXPECT_EQ(clone.Get(), memory);
}

TEST_F(MappedMemory, ReadWriteCloneDoesNotFollowTheView)
{
    Win32MappedMemory* memory = Win32MappedMemory::Map(Open(0x3), Win32MappedMemory::ReadWrite, 0, 10);
    Ref<ITNData> clone(memory->Clone());
    EXPECT_NE(clone.Get(), memory);
    // The clone of a writable view is an ordinary Data with its own bytes, which is why it still
    // reads "01" after the view is overwritten.
    EXPECT_NE(dynamic_cast<data::Data*>(clone.Get()), nullptr);
    Overwrite(memory, "AB");
    EXPECT_EQ(TextOf(memory), "AB23456789");
    EXPECT_EQ(TextOf(clone), "0123456789");
}

TEST_F(MappedMemory, WritesReachTheFileOnlyInReadWriteMode)
{
    struct Case {
        uint32_t mode;
        const char* fileAfter;
    };
    // Mode 7 is none of the named modes; a write then changes the view but stays out of the file.
    for (const Case& mapCase : {Case{Win32MappedMemory::ReadWrite, "XY23456789"}, Case{7, "0123456789"}}) {
        // The first case changes the file, so the bytes are set anew for each one.
        file_.Write("0123456789");
        {
            // Its end releases the view and the channel before the file is read back.
            base::AutoReleasePoolScope pool;
            Win32MappedMemory* memory = Win32MappedMemory::Map(Open(0x3), mapCase.mode, 0, 10);
            Overwrite(memory, "XY");
            EXPECT_EQ(TextOf(memory), "XY23456789");
        }
        EXPECT_EQ(file_.Contents(), mapCase.fileAfter) << "mode " << mapCase.mode;
    }
}

TEST_F(MappedMemory, ViewOutlivesTheChannel)
{
    Win32FileChannel* channel = Open(0x1);
    Win32MappedMemory* memory = Win32MappedMemory::Map(channel, Win32MappedMemory::ReadOnly, 0, 10);
    channel->Close();
    EXPECT_EQ(TextOf(memory), "0123456789");
}

TEST_F(MappedMemory, ClosedChannelIsNotMappedAsFreshMemory)
{
    // CreateFileMapping takes INVALID_HANDLE_VALUE as a request for memory backed by the paging
    // file. A closed channel holds just that value, so without a check of its own Map would
    // succeed with zeroed memory unrelated to the file.
    Win32FileChannel* channel = Open(0x3);
    channel->Close();
    const auto map = [channel] { Win32MappedMemory::Map(channel, Win32MappedMemory::ReadWrite, 0, 10); };
    EXPECT_EQ(testing::SysErrorCode(map), ERROR_INVALID_HANDLE);
    // The message reads as if the system call had failed with 6, the value of
    // ERROR_INVALID_HANDLE.
    const std::wstring message = ThrownBy(map).message;
    EXPECT_EQ(message.rfind(L"CreateFileMapping() failed <6: ", 0), 0u) << message;
}

TEST_F(MappedMemory, Failures)
{
    const auto negative = ThrownBy([this] { Win32MappedMemory::Map(Open(0x3), Win32MappedMemory::ReadWrite, 0, -1); });
    EXPECT_EQ(negative.message, L"size < 0");
    // The refused size must not have touched the file, although the channel was open for writing.
    EXPECT_EQ(file_.Contents(), "0123456789");
    EXPECT_EQ(ThrownBy([] { Win32MappedMemory::Map(nullptr, 0, 0, 1); }).type, typeid(base::TNNullPtr).name());

    // A writable mapping needs a channel opened for writing; 0x1 opens it for reading only, so the
    // system refuses the mapping.
    const auto writableView = [this] { Win32MappedMemory::Map(Open(0x1), Win32MappedMemory::ReadWrite, 0, 10); };
    const auto readOnlyFile = ThrownBy(writableView);
    EXPECT_EQ(readOnlyFile.message.rfind(L"CreateFileMapping() failed <", 0), 0u) << readOnlyFile.message;
    EXPECT_NE(testing::SysErrorCode(writableView), 0);

    // A read-only mapping cannot grow the file.
    EXPECT_NE(testing::SysErrorCode([this] { Win32MappedMemory::Map(Open(0x1), Win32MappedMemory::ReadOnly, 0, 11); }),
              0);
}

} // namespace
} // namespace tnfoundation
