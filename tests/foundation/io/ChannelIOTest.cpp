/*
 * Tests helpers that move whole buffers over a channel that may transfer less than asked.
 * ReadFully keeps reading until it has the count or the channel ends, WriteData keeps writing
 * until everything is taken or a write takes nothing, and TransferCount caps a size to what one
 * 32-bit transfer can carry. ScriptedChannel plays the other side: its reads follow a prepared
 * list, its writes are cut to a limit, and it records what it accepted.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/Ref.h"
#include "foundation/data/Data.h"
#include "support/ThrownException.h"
#include "foundation/io/ChannelIO.h"
#include "foundation/io/IOExceptions.h"
#include "support/PoolTest.h"

namespace tnfoundation {
namespace {

using testing::ThrownBy;

// Delivers the scripted counts of bytes, one per read, and accepts at most
// writeLimit bytes per write.
class ScriptedChannel : public io::ITNChannel {
public:
    ScriptedChannel(std::vector<uint32_t> reads, uint32_t writeLimit)
        : reads_(std::move(reads)), writeLimit_(writeLimit)
    {
    }

    uint32_t Read(void* buffer, size_t count) override
    {
        // A used-up script reads as the end of the channel.
        if (next_ == reads_.size())
            return 0;
        const uint32_t delivered = reads_[next_++];
        // Also checks the caller's arithmetic: after 4 of 10 bytes it must still ask for at least
        // the 6 that come next.
        EXPECT_LE(delivered, count);
        // The index has already moved on, so the first read delivers 'b', the second 'c'; the
        // letters show where each piece landed.
        std::memset(buffer, 'a' + static_cast<int>(next_), delivered);
        return delivered;
    }
    uint32_t Write(const void* bytes, size_t count) override
    {
        const uint32_t accepted = count < writeLimit_ ? static_cast<uint32_t>(count) : writeLimit_;
        written_.append(static_cast<const char*>(bytes), accepted);
        ++writes_;
        return accepted;
    }
    void Flush() override {}
    void Close() override {}
    HANDLE Handle() override { return nullptr; }
    const void* Source() override { return this; }

    const std::string& Written() const { return written_; }
    int Writes() const { return writes_; }

private:
    std::vector<uint32_t> reads_;
    size_t next_ = 0;
    uint32_t writeLimit_;
    std::string written_;
    int writes_ = 0;
};

struct ReadCase {
    std::vector<uint32_t> reads;
    int64_t count;
    bool endOfFile;
};

class ReadFully : public testing::PoolTestWithParam<ReadCase> {
};

TEST_P(ReadFully, ReadsEverythingOrReportsTheEnd)
{
    Ref<ScriptedChannel> channel(new ScriptedChannel(GetParam().reads, 0));
    // The spare byte keeps the buffer pointer from being null when the count is 0.
    std::vector<char> buffer(static_cast<size_t>(GetParam().count) + 1, '\0');
    try {
        io::ReadFully(channel, buffer.data(), GetParam().count);
        EXPECT_FALSE(GetParam().endOfFile);
    } catch (const io::TNEndOfFile& error) {
        EXPECT_TRUE(GetParam().endOfFile);
        EXPECT_EQ(testing::TextOf(error.Message()), L"<End Of File>");
        EXPECT_EQ(error.Source(), channel.Get());
    }
}

// A read of 0 before the count is reached means the end, as in 4 then 0 of 10. A count of 0 needs
// no read, so an empty script is no error there.
INSTANTIATE_TEST_SUITE_P(Scripts, ReadFully,
                         ::testing::Values(ReadCase{{4, 6}, 10, false}, ReadCase{{10}, 10, false},
                                           ReadCase{{4, 0}, 10, true}, ReadCase{{}, 1, true},
                                           ReadCase{{}, 0, false}, ReadCase{{1, 1, 1}, 3, false}));

class ChannelIOTest : public testing::PoolTest {
};

TEST_F(ChannelIOTest, ReadFullyFillsTheBufferInOrder)
{
    Ref<ScriptedChannel> channel(new ScriptedChannel({4, 6}, 0));
    char buffer[10];
    io::ReadFully(channel, buffer, 10);
    EXPECT_EQ(std::string(buffer, 10), "bbbbcccccc");
}

TEST_F(ChannelIOTest, ReadFullyChecksItsArguments)
{
    Ref<ScriptedChannel> channel(new ScriptedChannel({}, 0));
    EXPECT_EQ(ThrownBy([&channel] { io::ReadFully(channel, nullptr, 1); }).type, typeid(base::TNNullPtr).name());
    char buffer[1];
    EXPECT_EQ(ThrownBy([&channel, &buffer] { io::ReadFully(channel, buffer, -1); }).message, L"length < 0");
}

TEST_F(ChannelIOTest, WriteDataWritesEverythingInPieces)
{
    Ref<ScriptedChannel> channel(new ScriptedChannel({}, 3));
    const std::string text = "0123456789";
    EXPECT_EQ(io::WriteData(channel, data::Data::Create(text.data(), 10)), 10u);
    EXPECT_EQ(channel->Written(), text);
    // Ten bytes at three a write go as 3, 3, 3 and 1.
    EXPECT_EQ(channel->Writes(), 4);
    EXPECT_EQ(ThrownBy([&channel] { io::WriteData(channel, nullptr); }).type, typeid(base::TNNullPtr).name());
}

TEST_F(ChannelIOTest, WriteDataStopsWhenNothingIsTaken)
{
    Ref<ScriptedChannel> channel(new ScriptedChannel({}, 0));
    EXPECT_EQ(io::WriteData(channel, data::Data::Create("abc", 3)), 0u);
    // One write that takes nothing must end the loop, or it would never finish.
    EXPECT_EQ(channel->Writes(), 1);
}

TEST(TransferCount, NeverWrapsAt32Bits)
{
    // Cut to 32 bits, 0x100000000 would become 0 and 0x100000005 would become 5. Sizes above
    // 0x80000000 are capped there instead, leaving the rest to further transfers.
    const std::pair<size_t, DWORD> cases[] = {
        {0, 0},
        {10, 10},
        {0x7FFFFFFF, 0x7FFFFFFF},
        {0x80000000, 0x80000000},
        {0x100000000, 0x80000000},
        {0x100000005, 0x80000000},
        {SIZE_MAX, 0x80000000},
    };
    for (const auto& [count, transferred] : cases)
        EXPECT_EQ(io::TransferCount(count), transferred) << count;
}

} // namespace
} // namespace tnfoundation
