/*
 * Runs StringOperations over tables of cases for searching, affixes, splitting, trimming, case
 * mapping, copying and number reading. Search and affix cases are crossed with two string
 * factories, so the same expectation has to hold for a string with direct units and for one read
 * unit by unit. The tests get their strings autoreleased and don't release them; their fixtures
 * derive from the pool fixtures of the test support. The last two tests cover failures: the POSIX
 * error of the strict number readers, and the exceptions for null arguments and bad ranges.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/base/TNException.h"
#include "foundation/data/ITNString.h"
#include "foundation/data/MutableList.h"
#include "foundation/data/MutableString.h"
#include "foundation/data/StringOperations.h"
#include "support/ThrownException.h"
#include "foundation/data/UTF16String.h"
#include "support/PoolTest.h"
#include "foundation/system/TNSysError.h"

namespace tnfoundation {
namespace {

using data::ITNString;
using data::StringOperations;
using data::TNRange;
using testing::ExpectThrows;
using testing::PoolTest;
using testing::PoolTestWithParam;
using testing::TextOf;

// A string without direct units, read through GetChars and CharAt only.
class IndirectString : public ITNString {
public:
    static ITNString* Create(const std::wstring& text) { return AutoRelease(new IndirectString(text)); }

    int32_t Length() override { return static_cast<int32_t>(text_.size()); }
    wchar_t CharAt(int32_t index) override
    {
        // Has to run before the cast below, which would turn a negative index into a huge offset.
        base::CheckIndex(index, text_.size());
        return text_[static_cast<size_t>(index)];
    }
    // Null means that there is no block of units to point to, which drives callers onto the path
    // through CharAt and GetChars.
    const wchar_t* DirectChars() override { return nullptr; }

private:
    // Private, so that instances come from Create and are already autoreleased.
    explicit IndirectString(const std::wstring& text) : text_(text) {}

    // An own copy, so the text given to Create may be a temporary.
    std::wstring text_;
};

// Hands over the length along with the units, so the end of the text isn't searched for.
ITNString* Direct(const std::wstring& text)
{
    return ITNString::Create(text.c_str(), static_cast<int64_t>(text.size()));
}

// Each case runs on a string with direct units and on one without.
using MakeString = ITNString* (*)(const std::wstring&);

// Renders a list as one comparable text. The brackets make empty pieces visible: the pieces of
// "a,,b," become [a]|[]|[b]|[]. An empty list gives an empty text, which differs from [], a list
// with one empty piece. The items must be strings, as the cast isn't checked.
std::wstring Pieces(data::MutableList* list)
{
    std::wstring text;
    for (int32_t i = 0; i < list->Count(); ++i)
        text += (i == 0 ? L"[" : L"|[") + TextOf(static_cast<ITNString*>(list->ItemAt(i))) + L"]";
    return text;
}

// Stands for "no range" when used as a range's start; FindsTheFirstOccurrenceInsideTheRange then
// calls the overload without a range.
constexpr uint64_t kWhole = UINT64_MAX;

struct SearchCase {
    const char* name;
    std::wstring text;
    std::wstring needle;
    TNRange range;  // start kWhole: the whole string
    // Counted from the start of the string, not of the range.
    uint64_t foundStart;
    uint64_t foundLength;
};

// GoogleTest finds this function through the namespace of SearchCase and shows the case's name
// when a test fails, so it has to stay in that namespace.
void PrintTo(const SearchCase& searchCase, std::ostream* out)
{
    *out << searchCase.name;
}

// The tuple's order must match the order of the generators given to Combine.
class StringSearch : public PoolTestWithParam<std::tuple<SearchCase, MakeString>> {
};

TEST_P(StringSearch, FindsTheFirstOccurrenceInsideTheRange)
{
    const SearchCase& search = std::get<0>(GetParam());
    const MakeString make = std::get<1>(GetParam());
    ITNString* text = make(search.text);
    ITNString* needle = make(search.needle);
    // Takes the overload without a range for kWhole, so both overloads are covered by one table.
    const TNRange found = search.range.start == kWhole ? StringOperations::IndexOf(text, needle)
                                                       : StringOperations::IndexOf(text, needle, search.range);
    EXPECT_EQ(found.start, search.foundStart);
    EXPECT_EQ(found.length, search.foundLength);
    // IsFound must agree with the start alone: an empty needle can be found with length 0, so the
    // length doesn't tell a hit from a miss.
    EXPECT_EQ(StringOperations::IsFound(found), search.foundStart != StringOperations::kNotFound.start);
}

// Cases that find nothing expect this start together with length 0.
const uint64_t kNone = StringOperations::kNotFound.start;
// 143 units: "xyz" begins at 100, after 100 units of x, and is followed by 40 units of y. "xxyzy"
// therefore begins one unit earlier, at 99.
const std::wstring kLong = std::wstring(100, L'x') + L"xyz" + std::wstring(40, L'y');

// A match must lie wholly inside the range: in "hello", "lo" covers units 3 and 4, so the range
// 0+4 misses it and 3+2 holds it exactly. In "abab" the range 1+3 gives 2, counted from the
// string's start. An empty needle is found at the range's start, but only if the range has at
// least one unit: 2+1 gives 2, while 2+0 finds nothing.
const SearchCase kSearchCases[] = {
    {"in the whole string", L"hello", L"lo", TNRange(kWhole, 0), 3, 2},
    {"would end past the range", L"hello", L"lo", TNRange(0, 4), kNone, 0},
    {"exactly the range", L"hello", L"lo", TNRange(3, 2), 3, 2},
    {"counted from the string's start", L"abab", L"ab", TNRange(1, 3), 2, 2},
    {"the first of two", L"abab", L"ab", TNRange(kWhole, 0), 0, 2},
    {"longer than the range", L"hello", L"hello!", TNRange(kWhole, 0), kNone, 0},
    {"empty needle in an empty range", L"hello", L"", TNRange(2, 0), kNone, 0},
    {"empty needle in a range", L"hello", L"", TNRange(2, 1), 2, 0},
    {"empty in empty", L"", L"", TNRange(kWhole, 0), kNone, 0},
    {"missing", L"hello", L"xo", TNRange(kWhole, 0), kNone, 0},
    {"beyond one window of units", kLong, L"xyz", TNRange(kWhole, 0), 100, 3},
    {"across the window's edge", kLong, L"xxyzy", TNRange(60, 80), 99, 5},
};

// Twelve cases times two factories give 24 tests. The explicit MakeString fixes the type of the
// tuple's second element.
INSTANTIATE_TEST_SUITE_P(Cases, StringSearch,
                         ::testing::Combine(::testing::ValuesIn(kSearchCases),
                                            ::testing::Values<MakeString>(Direct, IndirectString::Create)));

struct AffixCase {
    std::wstring text;
    std::wstring affix;
    bool prefix;
    bool suffix;
};

class StringAffixes : public PoolTestWithParam<std::tuple<AffixCase, MakeString>> {
};

// Text and affix come from the same factory, so a pair is either wholly direct or wholly indirect.
TEST_P(StringAffixes, CompareTheFirstAndLastUnits)
{
    const AffixCase& affix = std::get<0>(GetParam());
    const MakeString make = std::get<1>(GetParam());
    ITNString* text = make(affix.text);
    EXPECT_EQ(StringOperations::HasPrefix(text, make(affix.affix)), affix.prefix);
    EXPECT_EQ(StringOperations::HasSuffix(text, make(affix.affix)), affix.suffix);
}

// An empty affix matches at both ends, even of an empty text. "hig" and "ahi" contain all of "hi"
// at the end that is compared, so it is their greater length that rules them out. Case matters, as
// "hE" shows.
const AffixCase kAffixCases[] = {
    {L"hello", L"he", true, false},   {L"hello", L"lo", false, true}, {L"hello", L"", true, true},
    {L"hi", L"hig", false, false},    {L"hi", L"ahi", false, false},  {L"hello", L"hello", true, true},
    {L"", L"", true, true},           {L"aXa", L"a", true, true},     {L"hello", L"hE", false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, StringAffixes,
                         ::testing::Combine(::testing::ValuesIn(kAffixCases),
                                            ::testing::Values<MakeString>(Direct, IndirectString::Create)));

struct DerivedCase {
    const char* name;
    // Holds the plain functions of StringOperations, so one test body serves them all.
    std::function<ITNString*(ITNString*)> derive;
    std::wstring text;
    std::wstring expected;
    bool same;  // the result is the string itself
};

void PrintTo(const DerivedCase& derivedCase, std::ostream* out)
{
    *out << derivedCase.name;
}

class DerivedStrings : public PoolTestWithParam<DerivedCase> {
};

// Compares pointers as well as texts, because callers may get their own argument back. The last
// check makes sure that the source kept its text.
TEST_P(DerivedStrings, AreNewUnlessNothingChanges)
{
    const DerivedCase& derived = GetParam();
    ITNString* text = Direct(derived.text);
    ITNString* result = derived.derive(text);
    EXPECT_EQ(TextOf(result), derived.expected);
    EXPECT_EQ(result == text, derived.same);
    EXPECT_EQ(TextOf(text), derived.text);
}

// Trim returns its argument when there is nothing to remove, even for an empty string. ToLower
// gives a new string even for "abc", which it leaves unchanged, so identity can't be used there to
// detect a change.
const DerivedCase kDerivedCases[] = {
    {"Trim both ends", StringOperations::Trim, L"  x ", L"x", false},
    {"Trim nothing", StringOperations::Trim, L"x", L"x", true},
    {"Trim inner blanks stay", StringOperations::Trim, L"a b", L"a b", true},
    {"Trim only blanks", StringOperations::Trim, L"   ", L"", false},
    {"Trim empty", StringOperations::Trim, L"", L"", true},
    {"Trim control white space", StringOperations::Trim, L"\tx\r\n", L"x", false},
    {"Trim leading", StringOperations::Trim, L" x", L"x", false},
    {"Trim trailing", StringOperations::Trim, L"x\v", L"x", false},
    {"ToLower", StringOperations::ToLower, L"MiXeD 1", L"mixed 1", false},
    {"ToLower unchanged is new", StringOperations::ToLower, L"abc", L"abc", false},
    {"ToUpper", StringOperations::ToUpper, L"MiXeD 1", L"MIXED 1", false},
    {"ToUpper beyond the inline units", StringOperations::ToUpper, std::wstring(300, L'q'), std::wstring(300, L'Q'),
     false},
    {"DirectCopy of a direct string", StringOperations::DirectCopy, L"abc", L"abc", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, DerivedStrings, ::testing::ValuesIn(kDerivedCases));

class Strings : public PoolTest {
};

TEST_F(Strings, SplitKeepsEmptyPieces)
{
    // Each separator found ends a piece, so a separator at the end leaves an empty last piece.
    // Matches are taken from the left without overlap: in "b---c" the first two dashes separate
    // and the third starts the piece "-c".
    const struct {
        std::wstring text;
        std::wstring separator;
        std::wstring pieces;
    } cases[] = {
        {L"a,,b,", L",", L"[a]|[]|[b]|[]"},
        {L"", L",", L"[]"},
        {L"abc", L"x", L"[abc]"},
        {L",", L",", L"[]|[]"},
        {L"a--b---c", L"--", L"[a]|[b]|[-c]"},
        // An empty separator matches nothing, so splitting ends.
        {L"abc", L"", L"[abc]"},
        {L"", L"", L"[]"},
    };
    for (const auto& split : cases) {
        data::MutableList* pieces = StringOperations::Split(Direct(split.text), Direct(split.separator));
        EXPECT_EQ(Pieces(pieces), split.pieces) << TextOf(Direct(split.text));
        // A count of 1 shows that no further reference from making the piece is left over.
        EXPECT_EQ(ITNType::RetainCount(pieces->ItemAt(0)), 1u);
    }
    // Mixes an indirect text with a direct separator. "xy" is found at 100, so the first piece is
    // the 100 units before it and the second starts at z.
    EXPECT_EQ(Pieces(StringOperations::Split(IndirectString::Create(kLong), Direct(L"xy"))),
              L"[" + std::wstring(100, L'x') + L"]|[z" + std::wstring(40, L'y') + L"]");
}

TEST_F(Strings, DirectCopyHasDirectUnitsThatNeverChange)
{
    ITNString* indirect = IndirectString::Create(L"abc");
    ITNString* copy = StringOperations::DirectCopy(indirect);
    EXPECT_NE(copy, indirect);
    ASSERT_NE(copy->DirectChars(), nullptr);
    EXPECT_EQ(TextOf(copy), L"abc");

    data::MutableString* mutableText = data::MutableString::Create(0);
    mutableText->Append(Direct(L"abc"));
    // The copy has to be a separate immutable string, or the append below would show through it.
    ITNString* snapshot = StringOperations::DirectCopy(mutableText);
    EXPECT_NE(snapshot, mutableText);
    EXPECT_NE(dynamic_cast<data::UTF16String*>(snapshot), nullptr);
    mutableText->Append(Direct(L"d"));
    EXPECT_EQ(TextOf(snapshot), L"abc");
}

// Appends to the copy and then reads both, since shared units would show only after a change.
TEST_F(Strings, MutableCopyIsIndependentOfItsSource)
{
    ITNString* source = Direct(L"abc");
    data::MutableString* copy = StringOperations::MutableCopy(source);
    copy->AppendChar(L'd');
    EXPECT_EQ(TextOf(copy), L"abcd");
    EXPECT_EQ(TextOf(source), L"abc");
    EXPECT_TRUE(StringOperations::IsEmpty(Direct(L"")));
    EXPECT_FALSE(StringOperations::IsEmpty(source));
}

struct NumberCase {
    const char* name;
    std::function<double(ITNString*)> read;
    std::wstring text;
    // One type for int, int64 and double results, so that a single table can hold them.
    double expected;
};

void PrintTo(const NumberCase& numberCase, std::ostream* out)
{
    *out << numberCase.name;
}

class Numbers : public PoolTestWithParam<NumberCase> {
};

// The limit counts leading blanks too: 30 blanks and "7" fill 31 units and give 7, while after 31
// blanks the digit is unit 32 and isn't read.
TEST_P(Numbers, AreReadFromTheFirst31Units)
{
    EXPECT_EQ(GetParam().read(Direct(GetParam().text)), GetParam().expected);
    EXPECT_EQ(GetParam().read(IndirectString::Create(GetParam().text)), GetParam().expected);
}

auto ParseIntIn(int32_t base)
{
    // Captures the base by value, because the lambda outlives this call.
    return [base](ITNString* text) { return static_cast<double>(StringOperations::ParseInt(text, base)); };
}

auto ParseInt64In(int32_t base)
{
    return [base](ITNString* text) { return static_cast<double>(StringOperations::ParseInt64(text, base)); };
}

// Base 0 goes by the prefix: "0x1F" is 31 and "017" is 8 + 7 = 15, while base 10 stops at the x
// and gives 0. ToInt gives 0 where there is no number. The largest int64 has no exact double; the
// result and the expected value both round to 9223372036854775808.
const NumberCase kNumberCases[] = {
    {"ParseInt stops at a letter", ParseIntIn(10), L"12abc", 12},
    {"ParseInt base 0 reads hexadecimal", ParseIntIn(0), L"0x1F", 31},
    {"ParseInt base 10 reads only the 0", ParseIntIn(10), L"0x1F", 0},
    {"ParseInt base 16", ParseIntIn(16), L"0x1F", 31},
    {"ParseInt base 0 reads octal", ParseIntIn(0), L"017", 15},
    {"ParseInt skips blanks and reads the sign", ParseIntIn(10), L"  -42", -42},
    {"ParseInt clamps", ParseIntIn(10), L"99999999999", INT32_MAX},
    {"ParseInt after 30 blanks", ParseIntIn(10), std::wstring(30, L' ') + L"7", 7},
    {"ToInt of no number", [](ITNString* t) { return StringOperations::ToInt(t); }, L"abc", 0},
    {"ToInt after 31 blanks", [](ITNString* t) { return StringOperations::ToInt(t); },
     std::wstring(31, L' ') + L"7", 0},
    {"ToInt reads decimal only", [](ITNString* t) { return StringOperations::ToInt(t); }, L"0x10", 0},
    {"ToInt64 of the largest", [](ITNString* t) { return static_cast<double>(StringOperations::ToInt64(t)); },
     L"9223372036854775807", 9223372036854775807.0},
    {"ParseInt64 base 16", ParseInt64In(16), L"-0x10", -16},
    {"ToDouble with an exponent", StringOperations::ToDouble, L"2.5e3x", 2500},
    {"ToDouble of empty", StringOperations::ToDouble, L"", 0},
    {"ParseDouble", StringOperations::ParseDouble, L" -0.25", -0.25},
};

INSTANTIATE_TEST_SUITE_P(Cases, Numbers, ::testing::ValuesIn(kNumberCases));

TEST_F(Strings, StrictNumbersRaiseThePosixErrorOfTheirFunction)
{
    const struct {
        std::function<void(ITNString*)> read;
        std::wstring text;
        std::wstring function;
    } cases[] = {
        {[](ITNString* t) { StringOperations::ParseInt(t, 10); }, L"abc", L"strtol"},
        {[](ITNString* t) { StringOperations::ParseInt(t, 10); }, std::wstring(31, L' ') + L"7", L"strtol"},
        {[](ITNString* t) { StringOperations::ParseInt64(t, 0); }, L"zz", L"strtoll"},
        {[](ITNString* t) { StringOperations::ParseDouble(t); }, L"", L"strtod"},
        {[](ITNString* t) { StringOperations::ParseDouble(t); }, L"-x", L"strtod"},
    };
    for (const auto& strict : cases) {
        try {
            strict.read(Direct(strict.text));
            // Doesn't end the test, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << TextOf(Direct(strict.function));
        } catch (const system::TNSysError& error) {
            EXPECT_STREQ(error.Domain(), "Posix");
            // A search allowed to match only at position 0, which makes it a test for how the
            // message starts.
            EXPECT_EQ(TextOf(error.Message()).rfind(strict.function + L"() failed <", 0), 0u)
                << TextOf(error.Message());
        }
    }
}

TEST_F(Strings, NullArgumentsAreNullPtr)
{
    ITNString* text = Direct(L"a");
    const std::function<void()> calls[] = {
        [] { StringOperations::IndexOf(nullptr, Direct(L"a")); },
        [&] { StringOperations::IndexOf(text, nullptr); },
        [&] { StringOperations::IndexOf(text, nullptr, TNRange(0, 1)); },
        [&] { StringOperations::HasPrefix(text, nullptr); },
        [&] { StringOperations::HasSuffix(nullptr, text); },
        [&] { StringOperations::Split(text, nullptr); },
        [] { StringOperations::Trim(nullptr); },
        [] { StringOperations::ToLower(nullptr); },
        [] { StringOperations::DirectCopy(nullptr); },
        [] { StringOperations::MutableCopy(nullptr); },
        [] { StringOperations::ParseInt(nullptr, 10); },
        [] { StringOperations::ToDouble(nullptr); },
    };
    for (const auto& call : calls)
        ExpectThrows(call, typeid(base::TNNullPtr), L"");
    // The message names the end of the range: 4 + 2 = 6 lies beyond the 5 units of "hello".
    ExpectThrows([&] { StringOperations::IndexOf(Direct(L"hello"), text, TNRange(4, 2)); },
                 typeid(base::TNOutOfRange), L"Index out of bounds 6  [0:5]");
}

} // namespace
} // namespace tnfoundation
