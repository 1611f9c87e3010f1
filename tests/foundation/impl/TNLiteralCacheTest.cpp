/*
 * Checks the table that gives one shared TNLiteral for each distinct text, and how literals and
 * TNASCIIWrapper behave as strings. The table is shared by the whole process, so tests compare its
 * count before and after their own additions instead of expecting a fixed number. One test lets
 * threads race to add the same texts, and another fills the table in a death test, whose child
 * process keeps the overrun away from the other tests. The remaining tests cover equality, the
 * widening of bytes and the encoding shortcuts of literals.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Ref.h"
#include "foundation/base/TNException.h"
#include "foundation/data/ITNString.h"
#include "foundation/impl/AbstractLog.h"
#include "foundation/impl/TNASCIIWrapper.h"
#include "foundation/impl/TNLiteralCache.h"
#include "foundation/util/ASCII.h"
#include "foundation/util/Log.h"
#include "foundation/util/UTF16.h"
#include "support/PoolTest.h"

namespace tnfoundation {
namespace impl {
namespace {

using testing::TextOf;

class TNLiteralCacheTest : public testing::PoolTest {};

// A text that lives for the whole process, as literals must.
const char* Permanent(const std::string& text)
{
    // Never freed on purpose. The copy also has an address of its own, which lets tests show that
    // the table compares characters and not pointers.
    return strdup(text.c_str());
}

TEST_F(TNLiteralCacheTest, SameTextGivesTheSameLiteral)
{
    TNLiteral* abc = TNLiteralCache::Add("abc", 3);
    EXPECT_EQ(TNLiteralCache::Add(Permanent("abc"), 3), abc);
    // "ab" is the beginning of "abc", so the length has to take part in the comparison.
    EXPECT_NE(TNLiteralCache::Add("ab", 2), abc);
    EXPECT_EQ(TextOf(abc), L"abc");
}

TEST_F(TNLiteralCacheTest, EmptyLiteral)
{
    TNLiteral* empty = TNLiteralCache::Add("", 0);
    EXPECT_EQ(empty->Length(), 0);
    EXPECT_STREQ(empty->UTF8CString(), "");
    // The empty literal is the very object that Empty returns, so both may be compared by pointer.
    EXPECT_EQ(empty, data::ITNString::Empty());
}

TEST_F(TNLiteralCacheTest, LiteralIsImmortalAndClonesToItself)
{
    TNLiteral* literal = TNLiteralCache::Add("immortal", 8);
    // The same figure is expected after the Release below: for a literal it is a fixed value and
    // not a number of owners.
    EXPECT_EQ(ITNType::RetainCount(literal), 666u);
    EXPECT_EQ(literal->Clone(), literal);
    ITNType::Release(literal);
    EXPECT_EQ(ITNType::RetainCount(literal), 666u);
}

TEST_F(TNLiteralCacheTest, TextsWithTheSameSlotAreBothFound)
{
    // Two short texts whose hashes share the low nine bits.
    std::map<uint32_t, std::string> bySlot;
    std::string first;
    std::string second;
    // Ends as soon as a pair is found. There are 512 possible slots, so at the latest the 513th
    // text meets an occupied one.
    for (int i = 0; first.empty(); ++i) {
        char text[16];
        std::snprintf(text, sizeof(text), "slot%d", i);
        // The mask 0x1ff keeps the low nine bits of the hash, values 0 to 511.
        const uint32_t slot = TNASCIIWrapper::HashOf(text, static_cast<int32_t>(std::strlen(text))) & 0x1ff;
        auto found = bySlot.find(slot);
        if (found != bySlot.end()) {
            first = found->second;
            second = text;
        }
        bySlot[slot] = text;
    }
    const char* firstText = Permanent(first);
    const char* secondText = Permanent(second);
    // Taken before both additions; the count rises by 2 only if neither text was in the table yet.
    const int32_t count = TNLiteralCache::Count();
    TNLiteral* a = TNLiteralCache::Add(firstText, static_cast<int32_t>(first.size()));
    TNLiteral* b = TNLiteralCache::Add(secondText, static_cast<int32_t>(second.size()));
    EXPECT_NE(a, b);
    EXPECT_EQ(TNLiteralCache::Count(), count + 2);
    // Looks up the later text first and then the earlier one, so neither may hide the other in
    // their common slot.
    EXPECT_EQ(TNLiteralCache::Add(secondText, static_cast<int32_t>(second.size())), b);
    EXPECT_EQ(TNLiteralCache::Add(firstText, static_cast<int32_t>(first.size())), a);
    EXPECT_EQ(TextOf(b), std::wstring(second.begin(), second.end()));
}

TEST(TNLiteralCacheThreadTest, ThreadsAddingTheSameTextsAtOnceShareOneLiteralEach)
{
    constexpr int kTexts = 64;
    constexpr int kThreads = 8;
    std::vector<std::string> texts;
    std::vector<const char*> permanent;
    for (int i = 0; i < kTexts; ++i) {
        texts.push_back("shared by threads " + std::to_string(i));
        // The table gets these copies and not the texts' own characters, which go away with the
        // vector at the end of the test.
        permanent.push_back(Permanent(texts.back()));
    }
    const int32_t count = TNLiteralCache::Count();
    // Sized in full before the threads start. Each worker writes only its own row, so the results
    // need no lock.
    std::vector<std::vector<TNLiteral*>> found(kThreads, std::vector<TNLiteral*>(kTexts));
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> workers;
    for (int worker = 0; worker < kThreads; ++worker) {
        // The worker number is captured by value, because the loop changes it while threads are
        // already running.
        workers.emplace_back([&, worker] {
            // All threads start together and race for the same new texts.
            --waiting;
            // Spins until the last of the eight threads has counted itself down, so none begins
            // adding before all are running.
            while (waiting.load() != 0) {
            }
            for (int i = 0; i < kTexts; ++i)
                found[worker][i] = TNLiteralCache::Add(permanent[i], static_cast<int32_t>(texts[i].size()));
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    // Eight threads make 512 calls, but only the 64 distinct texts may be counted.
    EXPECT_EQ(TNLiteralCache::Count(), count + kTexts);
    for (int i = 0; i < kTexts; ++i) {
        for (int worker = 1; worker < kThreads; ++worker)
            EXPECT_EQ(found[worker][i], found[0][i]) << texts[i];
        EXPECT_STREQ(found[0][i]->UTF8CString(), texts[i].c_str());
    }
}

// A log that interns a literal for every line it writes, as a report path may.
class InterningLog : public AbstractLog {
public:
    InterningLog() {}
    void LogObject(int32_t, ITNType*) override {}
    void LogV(int32_t, const char* format, va_list args) override
    {
        // Calls back into the table while Add is reporting, which needs the table's lock to be
        // free by then. "kept" is already present, so it is found even though the table is full.
        TNLiteralCache::Add("kept", 4);
        // Goes to stderr because a death test matches its expectations against that stream.
        std::vfprintf(stderr, format, args);
        std::fputc('\n', stderr);
    }
};

TEST(TNLiteralCacheDeathTest, The385thDistinctTextEndsTheProcess)
{
    // The statement runs in a child process. "table full" must appear in its output, which proves
    // that filling the table and finding "kept" again succeeded before the process ended. The
    // expression accepts the report with either kind of line end.
    EXPECT_DEATH(
        {
            TNLiteral* kept = TNLiteralCache::Add("kept", 4);
            for (int i = 0; TNLiteralCache::Count() < TNLiteralCache::kMaximumLiterals; ++i) {
                // The loop is bound to Count and not to a number of its own, since the table may
                // already hold literals when the test starts.
                const std::string text = "filler" + std::to_string(i);
                TNLiteralCache::Add(Permanent(text), static_cast<int32_t>(text.size()));
            }
            // Full: known texts are still found.
            if (TNLiteralCache::Add("kept", 4) != kept)
                std::abort();
            std::fprintf(stderr, "table full\n");
            // The report is made with the table's lock released.
            util::SetDefaultLog(new InterningLog());
            TNLiteralCache::Add("one too many", 12);
        },
        ::testing::AllOf(::testing::HasSubstr("table full"), ::testing::Not(::testing::HasSubstr(" : FATAL ")),
                         ::testing::ContainsRegex(
                             "Fatal error in tnfoundation::impl::TNLiteralCache::Add\r?\n - Literal Cache overrun!")));
}

// Equality has to hold in both directions between byte text and UTF-16 text, whichever side is
// asked.
TEST_F(TNLiteralCacheTest, WrappersCompareBytesAndEqualUTF16Strings)
{
    Ref<TNASCIIWrapper> wrapper(new TNASCIIWrapper("abc"));
    EXPECT_TRUE(wrapper->Equals(TNLiteralCache::Add("abc", 3)));
    EXPECT_FALSE(wrapper->Equals(TNLiteralCache::Add("abd", 3)));
    EXPECT_TRUE(TNLiteralCache::Add("abc", 3)->Equals(data::ITNString::Create(L"abc")));
    EXPECT_TRUE(data::ITNString::Create(L"abc")->Equals(TNLiteralCache::Add("abc", 3)));
}

TEST_F(TNLiteralCacheTest, WrapperUnitsAreTheBytesZeroExtended)
{
    Ref<TNASCIIWrapper> wrapper(new TNASCIIWrapper("a\xE9"));
    // 0xE9 is negative as a signed char; extending its sign would give 0xFFE9, so the byte must be
    // widened as unsigned.
    EXPECT_EQ(wrapper->CharAt(1), 0x00E9);
    wchar_t units[2];
    wrapper->GetChars(units, data::TNRange(0, 2));
    EXPECT_EQ(units[1], 0x00E9);
    // The text is stored as bytes, so there are no units to point to and readers must go through
    // GetChars or CharAt.
    EXPECT_EQ(wrapper->DirectChars(), nullptr);
}

TEST_F(TNLiteralCacheTest, CStringUsesTheTextForASCIICompatibleEncodings)
{
    TNLiteral* literal = TNLiteralCache::Add("abc", 3);
    // Pointer equality shows that nothing is converted or copied when the encoding writes these
    // characters as the same bytes.
    EXPECT_EQ(literal->CString(util::ASCII::Instance()), literal->Text());
    EXPECT_EQ(literal->UTF8CString(), literal->Text());
    const char* wide = literal->CString(util::UTF16::Instance());
    EXPECT_NE(wide, literal->Text());
    // Eight bytes: three units with the low byte first and a terminator of two bytes, whose last
    // zero is the one that ends the C literal.
    EXPECT_EQ(std::memcmp(wide, "a\0b\0c\0\0", 8), 0);
    EXPECT_THROW(literal->CString(nullptr), base::TNNullPtr);
}

TEST_F(TNLiteralCacheTest, GetBytesFastPathCopiesUpToTheCapacity)
{
    TNLiteral* literal = TNLiteralCache::Add("abcdef", 6);
    uint8_t out[8] = {};
    size_t used = 0;
    // The range 1+4 is "bcde", but a capacity of 3 stops the copy after "bcd". That is no error:
    // the result tells how many units were taken.
    EXPECT_EQ(literal->GetBytes(data::TNRange(1, 4), util::ASCII::Instance(), 0, out, 3, &used), 3u);
    EXPECT_EQ(used, 3u);
    EXPECT_EQ(std::memcmp(out, "bcd", 3), 0);
    // Without a buffer the call only measures, so used gives the 4 bytes that the whole range
    // needs.
    EXPECT_EQ(literal->GetBytes(data::TNRange(1, 4), util::ASCII::Instance(), 0, nullptr, 0, &used), 4u);
    EXPECT_EQ(used, 4u);
    // 5 + 2 = 7 lies beyond the 6 units, and this is refused although the buffer would be large
    // enough.
    EXPECT_THROW(literal->GetBytes(data::TNRange(5, 2), util::ASCII::Instance(), 0, out, 8, &used),
                 base::TNOutOfRange);
    EXPECT_THROW(literal->GetBytes(data::TNRange(0, 1), nullptr, 0, out, 8, &used), base::TNNullPtr);
}

} // namespace
} // namespace impl
} // namespace tnfoundation
