/*
 * Checks that channels over files take byte counts above 32 bits without losing the upper part.
 * The tests run once per entry of kKinds, whose function turns a path into a file channel, a
 * channel over a ready handle or a standard stream. They share one buffer of more than 2^32 bytes,
 * made before the first test and released after the last. The standard stream kind swaps a
 * process-wide handle, so the fixture saves the handles before a test and puts them back after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/Ref.h"
#include "foundation/data/ITNString.h"
#include "foundation/io/StdStream.h"
#include "foundation/io/Win32FileChannel.h"
#include "support/PoolTest.h"
#include "support/TempFile.h"
#include "foundation/win32/WinChannel.h"

namespace tnfoundation {
namespace {

// More than 32 bits can count: a count of exactly 2^32 would reach the system
// as 0, one of 2^32 + 3 as 3.
constexpr size_t kHugeCount = size_t{1} << 32;

// A channel over a file, by kind.
struct ChannelKind {
    const char* name;
    std::function<io::ITNChannel*(const std::wstring& path, bool write)> open;
};

// googletest finds this by argument-dependent lookup and shows the name in its output instead of
// the raw bytes of the struct.
void PrintTo(const ChannelKind& kind, std::ostream* out)
{
    *out << kind.name;
}

// Handle the standard stream kind has installed, null while there is none. TearDown closes it
// after putting the originals back, so the process is not left with a closed standard handle.
HANDLE gStandardReplacement = nullptr;

HANDLE OpenHandle(const std::wstring& path, bool write)
{
    return ::CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
}

// Address space for more than 2^32 bytes, made once for the suite; pages are
// only backed once touched.
class LargeTransfer : public testing::PoolTestWithParam<ChannelKind> {
protected:
    static void SetUpTestSuite()
    {
        // The 16 spare bytes keep the kHugeCount + 3 bytes of the write test inside the
        // allocation.
        buffer_ = static_cast<char*>(::VirtualAlloc(nullptr, kHugeCount + 16, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    }
    static void TearDownTestSuite() { ::VirtualFree(buffer_, 0, MEM_RELEASE); }

    void SetUp() override
    {
        ASSERT_NE(buffer_, nullptr);
        originalOutput_ = ::GetStdHandle(STD_OUTPUT_HANDLE);
        originalInput_ = ::GetStdHandle(STD_INPUT_HANDLE);
    }
    void TearDown() override
    {
        ::SetStdHandle(STD_OUTPUT_HANDLE, originalOutput_);
        ::SetStdHandle(STD_INPUT_HANDLE, originalInput_);
        if (gStandardReplacement != nullptr)
            ::CloseHandle(gStandardReplacement);
        gStandardReplacement = nullptr;
    }

    static inline char* buffer_ = nullptr;
    HANDLE originalOutput_ = nullptr;
    HANDLE originalInput_ = nullptr;
};

TEST_P(LargeTransfer, ReadIsNotCutTo32Bits)
{
    testing::TempFile file;
    file.Write("ten bytes!");
    Ref<io::ITNChannel> channel(GetParam().open(file.Path(), false));
    // Cut to 32 bits the count would be 0 and the read would return 0 instead of the file's 10
    // bytes.
    EXPECT_EQ(channel->Read(buffer_, kHugeCount), 10u);
    EXPECT_EQ(std::string(buffer_, 10), "ten bytes!");
}

TEST_P(LargeTransfer, WriteHandsTheSystemAtMostTwoGibibytes)
{
    // The NUL device accepts any amount of data and discards it, so the test needs no disk space.
    Ref<io::ITNChannel> channel(GetParam().open(L"NUL", true));
    // A single write is capped at 2^31 bytes; a count cut to 32 bits would give 3. A caller with
    // more data has to go on from the returned count.
    EXPECT_EQ(channel->Write(buffer_, kHugeCount + 3), 0x80000000u);
}

const ChannelKind kKinds[] = {
    {"file channel",
     [](const std::wstring& path, bool write) -> io::ITNChannel* {
         io::Win32FileChannel* channel;
         io::Win32FileChannel::Open(&channel, data::ITNString::Create(path.c_str()), write ? 0x2 : 0x1);
         return channel;
     }},
    {"handle channel",
     [](const std::wstring& path, bool write) -> io::ITNChannel* {
         win32::WinChannel* channel;
         win32::WinChannel::Create(&channel, OpenHandle(path, write));
         return channel;
     }},
    {"standard stream",
     [](const std::wstring& path, bool write) -> io::ITNChannel* {
         // The fixture restores the process's own handles and closes this one.
         gStandardReplacement = OpenHandle(path, write);
         ::SetStdHandle(write ? STD_OUTPUT_HANDLE : STD_INPUT_HANDLE, gStandardReplacement);
         return write ? io::StdStream::StdOut() : io::StdStream::StdIn();
     }},
};

INSTANTIATE_TEST_SUITE_P(Channels, LargeTransfer, ::testing::ValuesIn(kKinds));

} // namespace
} // namespace tnfoundation
