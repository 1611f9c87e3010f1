/*
 * Checks a mutable UTF-16 string that keeps short texts inline and longer ones in a heap block. A
 * table of single edits on "abc" covers results, error types and messages; further tests cover
 * growth, repeated replacement and trimming, handing the text over, the terminated buffer, and use
 * through the general string interface. Much of the work goes into aliasing, where an edit is
 * given the string itself or a pointer into its own units. Text and Holding build arguments and
 * starting strings, and TextOf reads contents back for comparison.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <functional>
#include <string>

#include "foundation/Ref.h"
#include "foundation/base/TNException.h"
#include "foundation/data/AppenderFunctions.h"
#include "foundation/data/ITNString.h"
#include "foundation/data/MutableString.h"
#include "support/ThrownException.h"
#include "foundation/impl/UTF16Builder.h"
#include "support/PoolTest.h"
#include "foundation/util/UTF8.h"

namespace tnfoundation {
namespace {

using data::ITNMutableString;
using data::ITNString;
using data::MutableString;
using data::TNRange;
using testing::ExpectThrows;
using testing::PoolTest;
using testing::PoolTestWithParam;
using testing::TextOf;

// The length is passed explicitly, so an embedded zero unit does not end the text.
ITNString* Text(const std::wstring& text)
{
    return ITNString::Create(text.c_str(), static_cast<int64_t>(text.size()));
}

// Starts with capacity 0 and appends, so the string reaches its storage by growing, as in ordinary
// use, rather than by reserving room for the text up front.
MutableString* Holding(const std::wstring& text)
{
    MutableString* string = MutableString::Create(0);
    string->Append(Text(text));
    return string;
}

class MutableStrings : public PoolTest {
};

TEST_F(MutableStrings, CreationReservesTheCapacity)
{
    ExpectThrows([] { MutableString::Create(-1); }, typeid(base::TNIllegalArgument), L"size < 0");
    MutableString* empty = MutableString::Create(0);
    // Asking for no capacity still gives the inline room, so a small string needs no heap block. A
    // request of 300 is beyond that room and has to start on the heap.
    EXPECT_EQ(empty->Length(), 0);
    EXPECT_TRUE(empty->IsInline());
    EXPECT_EQ(empty->Capacity(), MutableString::kInlineUnits);
    MutableString* large = MutableString::Create(300);
    EXPECT_FALSE(large->IsInline());
    EXPECT_GE(large->Capacity(), 300);
    Ref<MutableString> owned;
    MutableString::Create(&owned, 10);
    // The out-parameter form hands over a single reference; a count of 2 would mean that something
    // besides the Ref still held the string.
    EXPECT_EQ(ITNType::RetainCount(owned), 1u);
}

// One edit on "abc" and the text it leaves, or the error it raises (the
// text then stays "abc").
struct EditCase {
    const char* name;
    std::function<void(MutableString*)> edit;
    std::wstring text;
    // A reference, because std::type_info cannot be copied. Objects named by typeid live until the
    // program ends, so it stays valid.
    const std::type_info& error;
    std::wstring message;
};

void PrintTo(const EditCase& editCase, std::ostream* out)
{
    *out << editCase.name;
}

class MutableStringEdits : public PoolTestWithParam<EditCase> {
};

TEST_P(MutableStringEdits, ChangeTheTextInPlace)
{
    MutableString* string = Holding(L"abc");
    // Successful and failing cases share this call: kNone as the error type stands for no
    // exception. The text is compared either way, which proves that a refused edit changed
    // nothing.
    ExpectThrows([&] { GetParam().edit(string); }, GetParam().error, GetParam().message);
    EXPECT_EQ(TextOf(string), GetParam().text);
}

// Stands for "no error" in the table below; void cannot be thrown, so it cannot be confused with a
// real exception type.
const std::type_info& kNone = typeid(void);
const wchar_t kXY[] = L"XY";

// The bounds in the messages depend on the operation. Inserting into three units allows positions
// 0 to 3, so position 4 is reported against 4 as the excluded limit; deleting TNRange(2, 2)
// reports its end, 4, against the length 3. For the aliasing cases the argument counts as the text
// before the edit: replacing "b" in "abc" with the string itself gives "a" + "abc" + "c". The lone
// byte C3 is a UTF-8 lead byte without its continuation, so decoding fails and nothing is
// appended.
const EditCase kEditCases[] = {
    {"insert then delete", [](MutableString* s) { s->InsertString(1, Text(L"X"))->Delete(TNRange(0, 1)); },
     L"Xbc", kNone, L""},
    {"InsertChars at the length appends", [](MutableString* s) { s->InsertChars(3, kXY, 2); }, L"abcXY", kNone,
     L""},
    {"InsertChars past the length", [](MutableString* s) { s->InsertChars(4, kXY, 2); }, L"abc",
     typeid(base::TNOutOfRange), L"Index out of bounds 4  [0:4]"},
    {"InsertChars with a negative count", [](MutableString* s) { s->InsertChars(0, kXY, -1); }, L"abc",
     typeid(base::TNIllegalArgument), L"length < 0"},
    {"InsertUTF16CString", [](MutableString* s) { s->InsertUTF16CString(0, kXY); }, L"XYabc", kNone, L""},
    {"InsertUTF16CString null", [](MutableString* s) { s->InsertUTF16CString(0, nullptr); }, L"abc",
     typeid(base::TNNullPtr), L""},
    {"InsertString of a range", [](MutableString* s) { s->InsertString(2, Text(L"uvw"), TNRange(1, 2)); },
     L"abvwc", kNone, L""},
    {"InsertString null", [](MutableString* s) { s->InsertString(0, nullptr); }, L"abc", typeid(base::TNNullPtr),
     L""},
    {"Delete past the end", [](MutableString* s) { s->Delete(TNRange(2, 2)); }, L"abc", typeid(base::TNOutOfRange),
     L"Index out of bounds 4  [0:3]"},
    {"Replace with longer", [](MutableString* s) { s->Replace(TNRange(1, 1), Text(L"XYZ")); }, L"aXYZc", kNone,
     L""},
    {"Replace with shorter", [](MutableString* s) { s->Replace(TNRange(0, 2), Text(L"")); }, L"c", kNone, L""},
    {"Clear", [](MutableString* s) { s->Clear(); }, L"", kNone, L""},
    {"SetString", [](MutableString* s) { s->SetString(Text(L"new")); }, L"new", kNone, L""},
    {"SetString null", [](MutableString* s) { s->SetString(nullptr); }, L"abc", typeid(base::TNNullPtr), L""},
    {"SetString of itself", [](MutableString* s) { s->SetString(s); }, L"abc", kNone, L""},
    {"Append a range", [](MutableString* s) { s->Append(Text(L"uvw"), TNRange(2, 1)); }, L"abcw", kNone, L""},
    {"AppendChars and AppendChar", [](MutableString* s) { s->AppendChars(kXY, 1)->AppendChar(L'!'); }, L"abcX!",
     kNone, L""},
    {"AppendUTF16CString", [](MutableString* s) { s->AppendUTF16CString(kXY); }, L"abcXY", kNone, L""},
    {"AppendEncodedCString", [](MutableString* s) { s->AppendEncodedCString("\xC3\xA9", util::UTF8::Instance()); },
     L"abc\u00E9", kNone, L""},
    {"AppendEncodedCString undecodable", [](MutableString* s) { s->AppendEncodedCString("\xC3", util::UTF8::Instance()); },
     L"abc", typeid(base::TNIllegalArgument), L"decode failed"},
    {"AppendFormat", [](MutableString* s) { s->AppendFormat("%d-%s", 7, "x"); }, L"abc7-x", kNone, L""},
    {"AppendFormat null", [](MutableString* s) { s->AppendFormat(nullptr); }, L"abc", typeid(base::TNNullPtr), L""},
    {"Append itself", [](MutableString* s) { s->Append(s); }, L"abcabc", kNone, L""},
    {"Insert itself inside", [](MutableString* s) { s->InsertString(1, s); }, L"aabcbc", kNone, L""},
    {"Insert a range of itself before it", [](MutableString* s) { s->InsertString(0, s, TNRange(1, 1)); }, L"babc",
     kNone, L""},
    {"Replace a range with itself", [](MutableString* s) { s->Replace(TNRange(1, 1), s); }, L"aabcc", kNone, L""},
    {"InsertChars of its own units after them", [](MutableString* s) { s->InsertChars(0, s->DirectChars() + 1, 2); },
     L"bcabc", kNone, L""},
    {"InsertUTF16CString of its own text after it",
     [](MutableString* s) { s->InsertUTF16CString(0, s->UTF16CString() + 1); }, L"bcabc", kNone, L""},
    {"TrimString of itself", [](MutableString* s) { s->TrimString(s); }, L"", kNone, L""},
    {"AppendInt", [](MutableString* s) { s->AppendInt(-12); }, L"abc-12", kNone, L""},
    {"AppendInt64 of the smallest", [](MutableString* s) { s->AppendInt64(INT64_MIN); },
     L"abc-9223372036854775808", kNone, L""},
    {"AppendDouble", [](MutableString* s) { s->AppendDouble(0.5); }, L"abc0.500000", kNone, L""},
    {"AppendDouble too long", [](MutableString* s) { s->AppendDouble(1e30); }, L"abc",
     typeid(base::TNIllegalArgument), L"length < 0"},
    {"Trim", [](MutableString* s) { s->InsertChars(0, L" \t", 2)->AppendChar(L'\n')->Trim(); }, L"abc", kNone, L""},
};

INSTANTIATE_TEST_SUITE_P(Cases, MutableStringEdits, ::testing::ValuesIn(kEditCases));

// An edit that is given the string's own units, all of them, terminated.
struct OwnUnitsCase {
    const char* name;
    // The CString edits ignore the count and find the end by the terminator, which is why the
    // units must be terminated as well as counted.
    std::function<void(MutableString*, const wchar_t* units, int32_t count)> edit;
};

TEST_F(MutableStrings, OwnUnitsSurviveTheGrowthThatMovesThem)
{
    const OwnUnitsCase cases[] = {
        {"InsertChars", [](MutableString* s, const wchar_t* units, int32_t count) { s->InsertChars(0, units, count); }},
        {"AppendChars", [](MutableString* s, const wchar_t* units, int32_t count) { s->AppendChars(units, count); }},
        {"InsertUTF16CString", [](MutableString* s, const wchar_t* units, int32_t) { s->InsertUTF16CString(0, units); }},
        {"AppendUTF16CString", [](MutableString* s, const wchar_t* units, int32_t) { s->AppendUTF16CString(units); }},
    };
    // A text that fills its block, so that the edit must move it: inline, on
    // the heap, and so large that its block is pages of its own, which the
    // move gives back to the system: units read from there fault.
    for (int32_t length : {255, 4000, 1 << 20}) {
        // The letters a to z repeat, so the text has no zero unit that would end the CString edits
        // early, and a shifted or partly overwritten copy shows up in the comparison.
        for (const OwnUnitsCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(length) + " own units");
            std::wstring text(static_cast<size_t>(length), L'\0');
            for (size_t i = 0; i < text.size(); ++i)
                text[i] = static_cast<wchar_t>(L'a' + i % 26);
            MutableString* string = Holding(text);
            // Uses up spare capacity left by the append. With room to spare the edit could stay in
            // its block, and the move this test is about would not happen.
            while (string->Length() < string->Capacity())
                string->AppendChar(L'.');
            const std::wstring before = TextOf(string);
            // The pointer leads into the string's own storage. Inserting at 0 and appending both
            // double the text, so one expectation serves the four edits; starting from 255 units,
            // the result has 510.
            c.edit(string, string->UTF16CString(), string->Length());
            EXPECT_EQ(TextOf(string), before + before);
        }
    }
}

TEST_F(MutableStrings, ReplaceAllSearchesOnAfterEachReplacement)
{
    // Searching goes from left to right and continues behind the inserted text. In "aa" with "a"
    // replaced by "aa", the new letters are not searched again, so it ends after 2 replacements
    // with "aaaa". In "aaa" the first "aa" becomes "b" and the single "a" left over no longer
    // matches, giving "ba" and a count of 1.
    const struct {
        std::wstring text;
        std::wstring target;
        std::wstring replacement;
        std::wstring result;
        int32_t count;
    } cases[] = {
        {L"/a/b/", L"/", L"\\", L"\\a\\b\\", 3},
        {L"aa", L"a", L"aa", L"aaaa", 2},
        {L"abcabc", L"bc", L"", L"aa", 2},
        {L"aaa", L"aa", L"b", L"ba", 1},
        {L"abc", L"x", L"y", L"abc", 0},
        // An empty target matches nothing.
        {L"abc", L"", L"y", L"abc", 0},
        {L"", L"", L"y", L"", 0},
    };
    for (const auto& replace : cases) {
        MutableString* string = Holding(replace.text);
        EXPECT_EQ(string->ReplaceAll(Text(replace.target), Text(replace.replacement)), replace.count)
            << TextOf(Text(replace.text));
        EXPECT_EQ(TextOf(string), replace.result);
    }
    // The string itself as an argument is its text before the first replacement.
    MutableString* string = Holding(L"abcb");
    // In "abcb" both "b" units become the original "abcb": "a" + "abcb" + "c" + "abcb". Reading
    // the replacement again after the first step would insert the already grown text the second
    // time.
    EXPECT_EQ(string->ReplaceAll(Text(L"b"), string), 2);
    EXPECT_EQ(TextOf(string), L"aabcbcabcb");
    string = Holding(L"abc");
    // Here the target is the string itself, so it matches once, as a whole. The replacement
    // contains the target twice, yet the count stays 1 because inserted text is not searched.
    EXPECT_EQ(string->ReplaceAll(string, Text(L"abcabc")), 1);
    EXPECT_EQ(TextOf(string), L"abcabc");
    ExpectThrows([] { Holding(L"a")->ReplaceAll(nullptr, Text(L"b")); }, typeid(base::TNNullPtr), L"");
    ExpectThrows([] { Holding(L"a")->ReplaceAll(Text(L"a"), nullptr); }, typeid(base::TNNullPtr), L"");
}

TEST_F(MutableStrings, TrimStringRemovesEveryRepetitionAtBothEnds)
{
    // Whole repetitions are removed, not single units. From "xxxxabcxx" two pairs go at the front
    // and one at the end; in "xxx" one pair goes and the remaining "x" is too short to match.
    // Slashes between other units stay, as in "a/b".
    const struct {
        std::wstring text;
        std::wstring trimmed;
        std::wstring result;
    } cases[] = {
        {L"xxxxabcxx", L"xx", L"abc"},
        {L"xxx", L"xx", L"x"},
        {L"/a/b//", L"/", L"a/b"},
        {L"abc", L"x", L"abc"},
        // An empty string removes nothing.
        {L"abc", L"", L"abc"},
    };
    for (const auto& trim : cases) {
        MutableString* string = Holding(trim.text);
        string->TrimString(Text(trim.trimmed));
        EXPECT_EQ(TextOf(string), trim.result) << TextOf(Text(trim.text));
    }
}

TEST_F(MutableStrings, DetachHandsTheTextOverAndLeavesItEmpty)
{
    // The lengths lie on both sides of the inline limit of 255, since an inline text and a heap
    // block may have to be handed over in different ways. Length 0 must still give a string, not
    // null.
    for (int32_t length : {0, 3, 255, 256, 300}) {
        MutableString* string = Holding(std::wstring(static_cast<size_t>(length), L'q'));
        ITNString* detached = string->DetachAutoreleased();
        EXPECT_EQ(detached->Length(), length);
        EXPECT_EQ(TextOf(detached), std::wstring(static_cast<size_t>(length), L'q'));
        EXPECT_EQ(string->Length(), 0);
        // After the handover the string must not hold on to a heap block that the detached text
        // may now be using. The append that follows shows that it can be filled again from the
        // start.
        EXPECT_TRUE(string->IsInline());
        string->AppendChar(L'z');
        EXPECT_EQ(TextOf(string), L"z");
    }
    MutableString* string = Holding(L"abc");
    Ref<ITNString> out;
    // Detach returns the address it was given, and the count of 1 below shows that out holds the
    // sole reference.
    EXPECT_EQ(string->Detach(&out), &out);
    EXPECT_EQ(TextOf(out), L"abc");
    EXPECT_EQ(ITNType::RetainCount(out), 1u);
}

TEST_F(MutableStrings, UTF16CStringIsTheTerminatedBufferItself)
{
    MutableString* empty = MutableString::Create(0);
    EXPECT_EQ(empty->UTF16CString()[0], L'\0');
    // 255 units fill the inline room; the terminator still fits without a heap block.
    for (int32_t length : {1, 254, 255, 256, 600}) {
        MutableString* string = Holding(std::wstring(static_cast<size_t>(length), L'q'));
        // The room past the text holds what the heap left there, often zero:
        // a unit put where the terminator goes shows that it is written.
        const_cast<wchar_t*>(string->DirectChars())[length] = L'x';
        const wchar_t* units = string->UTF16CString();
        // Equal pointers show that the terminator is written into the string's own buffer and no
        // copy is made. The pointer is therefore good only as long as the buffer stays where it
        // is.
        EXPECT_EQ(units, string->DirectChars());
        EXPECT_EQ(std::wcslen(units), static_cast<size_t>(length));
        EXPECT_EQ(string->IsInline(), length <= MutableString::kInlineUnits) << length;
        // Reading the last unit shows that the terminator went behind the text and did not
        // overwrite its end, which matters most at 255, where the inline room is full.
        EXPECT_EQ(string->CharAt(length - 1), L'q');
    }
    ExpectThrows([] { Holding(L"ab")->CharAt(2); }, typeid(base::TNOutOfRange), L"Index out of bounds 2  [0:2]");
}

TEST_F(MutableStrings, ClearKeepsTheHeapBlock)
{
    MutableString* string = Holding(std::wstring(400, L'q'));
    const int32_t capacity = string->Capacity();
    const wchar_t* units = string->DirectChars();
    string->Clear();
    // Fills the kept block to exactly its capacity. One more unit would force growth and a new
    // block, and the comparison of pointers would no longer say anything about Clear.
    string->Append(Text(std::wstring(static_cast<size_t>(capacity), L'r')));
    EXPECT_EQ(string->DirectChars(), units);
    EXPECT_EQ(string->Capacity(), capacity);
}

TEST_F(MutableStrings, AnswerAsStringsByTheirText)
{
    MutableString* string = Holding(L"abc");
    EXPECT_TRUE(string->Equals(Text(L"abc")));
    EXPECT_TRUE(Text(L"abc")->Equals(string));
    // The hash is taken from a separate string with the final text, so the comparison fails if the
    // mutable string's hash does not follow its append.
    const uint32_t hash = Text(L"abcd")->Hash();
    string->AppendChar(L'd');
    EXPECT_EQ(string->Hash(), hash);
    // The clone must own its text: clearing the source afterwards may not empty it.
    Ref<ITNString> clone(string->Clone());
    string->Clear();
    EXPECT_EQ(TextOf(clone), L"abcd");
}

TEST_F(MutableStrings, AppenderFunctionsAppendWholeTexts)
{
    // The pieces add up to 7 units, because the two bytes C3 A9 decode to the single unit U+00E9.
    impl::UTF16BuilderT<16> out;
    data::AppendString(&out, Text(L"ab"));
    data::AppendUTF16CString(&out, L"cd");
    data::AppendEncodedCString(&out, "\xC3\xA9", util::UTF8::Instance());
    // There is no terminator here, so AppendASCIIBytes has to rely on the length it is given; a
    // negative one is refused below.
    const uint8_t bytes[] = {'x', 'y'};
    data::AppendASCIIBytes(&out, bytes, 2);
    EXPECT_EQ(TextOf(out), L"abcd\u00E9xy");
    ExpectThrows([&] { data::AppendString(&out, nullptr); }, typeid(base::TNNullPtr), L"");
    ExpectThrows([&] { data::AppendUTF16CString(&out, nullptr); }, typeid(base::TNNullPtr), L"");
    ExpectThrows([&] { data::AppendEncodedCString(&out, nullptr, util::UTF8::Instance()); }, typeid(base::TNNullPtr),
                 L"");
    ExpectThrows([&] { data::AppendASCIIBytes(&out, bytes, -1); }, typeid(base::TNIllegalArgument), L"length < 0");
}

} // namespace
} // namespace tnfoundation
