/*
 * Checks the builder that collects UTF-16 units, first in an inline block and then, once that is
 * full, in one on the heap. Detach ends a round: it copies inline units but hands a heap block
 * over to the new string, and leaves the builder empty for further use. The edit tests insert,
 * replace, delete, trim and map case in place, including a mutable string that is given to itself.
 * Refused calls are followed in several tests by a look at the text, to pin down what a failure
 * leaves behind.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "foundation/Ref.h"
#include "foundation/base/TNException.h"
#include "foundation/data/ITNString.h"
#include "foundation/data/MutableString.h"
#include "foundation/impl/TNLiteralCache.h"
#include "foundation/impl/TNASCIIWrapper.h"
#include "foundation/impl/UTF16Builder.h"
#include "foundation/util/UTF16.h"
#include "foundation/util/UTF8.h"
#include "support/PoolTest.h"

namespace tnfoundation {
namespace impl {
namespace {

using testing::TextOf;

class UTF16BuilderTest : public testing::PoolTest {};

// Appends one unit at a time, so the builder grows only when a single unit no longer fits and the
// capacities in GrowthCase are exact.
void Fill(UTF16Builder& builder, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        builder.AppendChar(static_cast<wchar_t>(L'a' + i % 26));
}

struct GrowthCase {
    int32_t inlineUnits;  // 255 or 0 (the reserve constructor with 0)
    int32_t before;
    int32_t added;
    int32_t capacity;
};

class UTF16BuilderGrowthTest : public testing::PoolTestWithParam<GrowthCase> {};

TEST_P(UTF16BuilderGrowthTest, CapacityAfterGrowth)
{
    const GrowthCase& test = GetParam();
    UTF16BuilderT<255> inlineBuilder;
    UTF16Builder reserveBuilder(0);
    // Both builders are made and one is picked by reference, so the checks below run on the common
    // base type.
    UTF16Builder& builder = test.inlineUnits == 255 ? static_cast<UTF16Builder&>(inlineBuilder) : reserveBuilder;
    Fill(builder, test.before);
    Fill(builder, test.added);
    EXPECT_EQ(builder.Capacity(), test.capacity);
    EXPECT_EQ(builder.Length(), test.before + test.added);
}

// The capacities reached on the heap are 245, 501 and 757, each 256 above the one before. An
// inline builder that gets its 256th unit goes straight to 501, as 245 would be too small; 255
// units still fit inline.
INSTANTIATE_TEST_SUITE_P(Figures, UTF16BuilderGrowthTest,
                         ::testing::Values(GrowthCase{255, 0, 255, 255}, GrowthCase{255, 255, 1, 501},
                                           GrowthCase{255, 501, 1, 757}, GrowthCase{0, 0, 1, 245},
                                           GrowthCase{0, 245, 1, 501}));

TEST_F(UTF16BuilderTest, FullInlineBuilderDetachesACopyAndStaysInline)
{
    UTF16BuilderT<255> builder;
    // Exactly full, so the units are still inline. They belong to the builder and can't be given
    // away, which is why the string gets a copy.
    Fill(builder, 255);
    const wchar_t* inlineUnits = builder.Chars();
    Ref<data::ITNString> string;
    builder.Detach(&string);
    EXPECT_EQ(string->Length(), 255);
    EXPECT_EQ(builder.Chars(), inlineUnits);
    EXPECT_EQ(builder.Length(), 0);
}

TEST_F(UTF16BuilderTest, HeapBlockBecomesTheStringAndTheBuilderReturnsInline)
{
    UTF16BuilderT<255> builder;
    // One unit more than the inline block holds, which forces the move to the heap.
    Fill(builder, 256);
    EXPECT_FALSE(builder.IsInline());
    const wchar_t* heapUnits = builder.Chars();
    Ref<data::ITNString> string;
    builder.Detach(&string);
    // The same address shows that the string took over the block without copying; the builder must
    // not touch it afterwards.
    EXPECT_EQ(string->DirectChars(), heapUnits);
    EXPECT_EQ(string->Length(), 256);
    // The terminator sits behind the last unit, so the block needs room for one unit more than the
    // length.
    EXPECT_EQ(string->UTF16CString()[256], 0);
    EXPECT_EQ(ITNType::RetainCount(string), 1u);
    EXPECT_TRUE(builder.IsInline());
    EXPECT_EQ(builder.Capacity(), 255);
    builder.AppendChar(L'z');
    EXPECT_EQ(TextOf(builder.DetachAutoreleased()), L"z");
}

TEST_F(UTF16BuilderTest, EmptiedHeapBuilderStillDetaches)
{
    UTF16Builder builder(10);
    builder.AppendChar(L'x');
    // Leaves a builder with a reserved block but no units; detaching must still give a string and
    // not null.
    builder.SetLength(0);
    EXPECT_EQ(builder.DetachAutoreleased()->Length(), 0);
}

TEST_F(UTF16BuilderTest, InsertAtTheEndAppendsAndBeyondIsRefused)
{
    UTF16BuilderT<255> builder;
    builder.AppendChars(L"ac", 2);
    builder.InsertChars(1, L"b", 1);
    // Index 3 equals the length, which is the last one allowed and means appending. With four
    // units in place, 5 is beyond the end.
    builder.InsertChars(3, L"d", 1);
    EXPECT_EQ(TextOf(builder), L"abcd");
    EXPECT_THROW(builder.InsertChars(5, L"e", 1), base::TNOutOfRange);
    EXPECT_THROW(builder.InsertChars(-1, L"e", 1), base::TNOutOfRange);
    // The null check comes even though the empty range would read nothing.
    EXPECT_THROW(builder.InsertString(0, nullptr, data::TNRange(0, 0)), base::TNNullPtr);
    EXPECT_THROW(builder.InsertString(0, data::ITNString::Create(L"xy"), data::TNRange(1, 2)), base::TNOutOfRange);
    // The refused calls must not have moved any units.
    EXPECT_EQ(TextOf(builder), L"abcd");
}

struct ReplaceCase {
    data::TNRange range;
    const wchar_t* replacement;
    const wchar_t* expected;
};

class UTF16BuilderReplaceTest : public testing::PoolTestWithParam<ReplaceCase> {};

TEST_P(UTF16BuilderReplaceTest, ReplacesTheRangeByTheWholeString)
{
    UTF16BuilderT<255> builder;
    builder.AppendChars(L"abcde", 5);
    builder.Replace(GetParam().range, data::ITNString::Create(GetParam().replacement));
    EXPECT_EQ(TextOf(builder), GetParam().expected);
}

// Covers a replacement that is shorter, longer and as long as the range, so the tail "e" moves
// left, moves right or stays. The empty range 5+0 at the end appends, and an empty replacement of
// the whole text leaves nothing.
INSTANTIATE_TEST_SUITE_P(Cases, UTF16BuilderReplaceTest,
                         ::testing::Values(ReplaceCase{data::TNRange(1, 3), L"X", L"aXe"},
                                           ReplaceCase{data::TNRange(1, 3), L"XYZW", L"aXYZWe"},
                                           ReplaceCase{data::TNRange(1, 3), L"XYZ", L"aXYZe"},
                                           ReplaceCase{data::TNRange(5, 0), L"f", L"abcdef"},
                                           ReplaceCase{data::TNRange(0, 5), L"", L""}));

struct SelfEditCase {
    std::wstring text;
    bool replace;  // else insert at range.start
    data::TNRange range;
    std::wstring expected;
};

// GoogleTest prints the parameter with this operator. It shows the size of the text, which keeps
// cases of 201 units readable.
std::ostream& operator<<(std::ostream& out, const SelfEditCase& test)
{
    return out << (test.replace ? "replace " : "insert at ") << test.range.start << "+" << test.range.length << " in "
               << test.text.size() << " units";
}

class UTF16BuilderSelfEditTest : public testing::PoolTestWithParam<SelfEditCase> {};

// A mutable string reads the very units its builder moves to make room.
TEST_P(UTF16BuilderSelfEditTest, StringGivenToItsOwnBuilderIsReadBeforeTheEdit)
{
    const SelfEditCase& test = GetParam();
    data::MutableString* string = data::MutableString::Create(0);
    string->InsertChars(0, test.text.data(), static_cast<int64_t>(test.text.size()));
    if (test.replace)
        string->Replace(test.range, string);
    else
        string->InsertString(static_cast<int32_t>(test.range.start), string);
    EXPECT_EQ(TextOf(string), test.expected);
}

// The whole old text goes in: replacing b in "abc" gives a + abc + c, and inserting "ab" at 1
// gives a + ab + b. The two long cases grow from 201 units to 402 and 401, past the 255 inline
// ones, so the source block itself is replaced during the edit.
INSTANTIATE_TEST_SUITE_P(
    Cases, UTF16BuilderSelfEditTest,
    ::testing::Values(SelfEditCase{L"ab", false, data::TNRange(0, 0), L"abab"},
                      SelfEditCase{L"ab", false, data::TNRange(1, 0), L"aabb"},
                      SelfEditCase{L"ab", false, data::TNRange(2, 0), L"abab"},
                      SelfEditCase{L"abc", true, data::TNRange(1, 1), L"aabcc"},
                      SelfEditCase{L"abc", true, data::TNRange(0, 0), L"abcabc"},
                      SelfEditCase{L"abc", true, data::TNRange(1, 2), L"aabc"},
                      SelfEditCase{L"abc", true, data::TNRange(0, 3), L"abc"},
                      // Beyond the inline units: the edit moves the text to the heap.
                      SelfEditCase{std::wstring(200, L'x') + L"y", false, data::TNRange(1, 0),
                                   L"x" + std::wstring(200, L'x') + L"y" + std::wstring(199, L'x') + L"y"},
                      SelfEditCase{L"a" + std::wstring(200, L'z'), true, data::TNRange(0, 1),
                                   L"a" + std::wstring(200, L'z') + std::wstring(200, L'z')}));

TEST_F(UTF16BuilderTest, ReplaceAndDeleteCheckTheirRange)
{
    UTF16BuilderT<255> builder;
    builder.AppendChars(L"abc", 3);
    // 2 + 2 = 4 lies beyond the 3 units. The next range is empty but is refused as well, because
    // its start already lies beyond the end.
    EXPECT_THROW(builder.Replace(data::TNRange(2, 2), data::ITNString::Empty()), base::TNOutOfRange);
    EXPECT_THROW(builder.Delete(data::TNRange(4, 0)), base::TNOutOfRange);
    builder.Delete(data::TNRange(0, 1));
    EXPECT_EQ(TextOf(builder), L"bc");
}

TEST_F(UTF16BuilderTest, SetLengthZeroKeepsTheBlock)
{
    UTF16BuilderT<255> builder;
    Fill(builder, 300);
    const wchar_t* block = builder.Chars();
    builder.SetLength(0);
    EXPECT_EQ(builder.Length(), 0);
    // The heap block is kept for the next text, so emptying a builder doesn't bring it back
    // inline; Detach does that.
    EXPECT_EQ(builder.Chars(), block);
    EXPECT_THROW(builder.SetLength(-1), base::TNIllegalArgument);
}

// The byte 0xE9 becomes 0xFFE9, unlike in TNASCIIWrapper, which gives 0x00E9. Only bytes below
// 0x80 keep their value here.
TEST_F(UTF16BuilderTest, AppendASCIIWidensBytesAsSigned)
{
    UTF16BuilderT<255> builder;
    builder.AppendASCII("a\xE9", 2);
    EXPECT_EQ(TextOf(builder), (std::wstring{L'a', static_cast<wchar_t>(0xFFE9)}));
}

TEST_F(UTF16BuilderTest, AppendEncodedDecodesOrFails)
{
    UTF16BuilderT<255> builder;
    // The count is in bytes: three bytes decode to two units.
    builder.AppendEncoded(reinterpret_cast<const uint8_t*>("a\xC3\xA9"), 3, util::UTF8::Instance());
    EXPECT_EQ(TextOf(builder), L"a\u00E9");
    try {
        // The last two bytes begin a sequence of three, so decoding fails after b. The units
        // decoded up to then stay in the builder, and a caller that needs the old text must cut it
        // back.
        builder.AppendEncoded(reinterpret_cast<const uint8_t*>("b\xE2\x82"), 3, util::UTF8::Instance());
        FAIL() << "no exception";
    } catch (const base::TNIllegalArgument& error) {
        EXPECT_EQ(TextOf(error.Message()), L"decode failed");
    }
    EXPECT_EQ(TextOf(builder), L"a\u00E9b");
    EXPECT_THROW(builder.AppendEncoded(reinterpret_cast<const uint8_t*>("x"), 1, nullptr), base::TNNullPtr);
}

// Blanks between other characters stay, and a text of white space alone becomes empty.
TEST_F(UTF16BuilderTest, TrimRemovesWhiteSpaceAtBothEnds)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {{L"  a b\t\r\n", L"a b"}, {L" \t \n", L""}, {L"ab", L"ab"}, {L"", L""}};
    for (const Case& test : cases) {
        UTF16BuilderT<255> builder;
        builder.AppendChars(test.text, static_cast<int64_t>(std::wcslen(test.text)));
        builder.Trim();
        EXPECT_EQ(TextOf(builder), test.expected);
    }
}

TEST_F(UTF16BuilderTest, CaseMappingInPlace)
{
    UTF16BuilderT<255> builder;
    // The seventh unit lies outside ASCII, so the mapping must cover more than the letters A to Z.
    builder.AppendChars(L"MiXed \u00C9", 7);
    builder.ToLowerCase();
    EXPECT_EQ(TextOf(builder), L"mixed \u00E9");
    builder.ToUpperCase();
    EXPECT_EQ(TextOf(builder), L"MIXED \u00C9");
}

TEST_F(UTF16BuilderTest, CountsBeyond32BitsFailAsAllocationFailures)
{
    UTF16BuilderT<255> builder;
    builder.AppendChars(L"ab", 2);
    // 2^31 is one more than the largest 32-bit length. 2^32 + 1 would become 1 if cut to 32 bits
    // and pass unnoticed, and INT64_MAX - 100 leaves little room for additions before 64 bits
    // overflow. The text given has one unit, so the count must be refused before anything is read.
    EXPECT_THROW(builder.AppendChars(L"x", int64_t{1} << 31), base::TNOutOfMemory);
    EXPECT_THROW(builder.AppendChars(L"x", (int64_t{1} << 32) + 1), base::TNOutOfMemory);
    EXPECT_THROW(builder.Reserve(INT64_MAX - 100), base::TNOutOfMemory);
    EXPECT_EQ(TextOf(builder), L"ab");
    EXPECT_TRUE(builder.IsInline());
}

TEST_F(UTF16BuilderTest, NegativeCountsAndNullPointersAreRefused)
{
    UTF16BuilderT<255> builder;
    EXPECT_THROW(builder.AppendChars(L"x", -1), base::TNIllegalArgument);
    EXPECT_THROW(builder.AppendChars(nullptr, 1), base::TNNullPtr);
    EXPECT_THROW(builder.AppendASCII(nullptr, 1), base::TNNullPtr);
    // A null pointer is accepted when the count is 0, because nothing is read from it.
    builder.AppendChars(nullptr, 0);
    EXPECT_EQ(builder.Length(), 0);
}

} // namespace
} // namespace impl
} // namespace tnfoundation
