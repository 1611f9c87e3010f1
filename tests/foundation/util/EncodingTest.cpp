/*
 * Checks how text turns into bytes and back, first on the encodings themselves and then on the
 * strings that use them. The parameterized cases run Encode and Decode on raw buffers and compare
 * both the output and how much input was consumed. The string tests then show what ITNString adds:
 * terminators, cut or refused text, ranges, pool memory, and an exception where a plain Decode
 * would just stop early. Case tables hold functions that return an encoding, so an instance is
 * fetched only when a test body runs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/Ref.h"
#include "foundation/base/ITNAutoReleasePool.h"
#include "foundation/base/TNException.h"
#include "foundation/data/ITNData.h"
#include "foundation/data/ITNString.h"
#include "foundation/data/ITNStringAppender.h"
#include "foundation/impl/TNASCIIWrapper.h"
#include "foundation/util/ASCII.h"
#include "foundation/util/UTF16.h"
#include "foundation/util/UTF8.h"
#include "support/PoolTest.h"

namespace tnfoundation {
namespace util {
namespace {

using namespace std::string_literals;
using Bytes = std::vector<uint8_t>;
using Units = std::vector<wchar_t>;
using testing::TextOf;

// One Encode call and its result. A lossByte of 0 stops encoding at the first unit the encoding
// cannot hold, while another value is written in its place. The test's buffer has 16 bytes, so
// capacity must not exceed 16. consumed counts units, not bytes.
struct EncodeCase {
    const char* name;
    ITNEncoding* (*encoding)();
    Units units;
    uint8_t lossByte;
    size_t capacity;
    Bytes bytes;
    size_t consumed;
};

// Lets GoogleTest print a failing case by its name instead of dumping the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const EncodeCase& test)
{
    return out << test.name;
}

ITNEncoding* Ascii()
{
    return ASCII::Instance();
}
ITNEncoding* Latin1()
{
    return ISO_Latin_1::Instance();
}
ITNEncoding* Utf8()
{
    return UTF8::Instance();
}
ITNEncoding* Utf16()
{
    return UTF16::Instance();
}
ITNEncoding* Utf16BE()
{
    return UTF16_Flipped::Instance();
}

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, Encodes)
{
    const EncodeCase& test = GetParam();
    // The filler makes an overstated written count visible: bytes that Encode never stored would
    // enter the comparison as 0xCC.
    Bytes out(16, 0xCC);
    size_t written = 0;
    const size_t consumed =
        test.encoding()->Encode(test.units.data(), test.units.size(), test.lossByte, out.data(), test.capacity,
                                &written);
    EXPECT_EQ(consumed, test.consumed);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(written)), test.bytes);
}

// Utf8Pair joins its surrogates before encoding: 0x10000 + (0x3D << 10) + 0x200 is U+1F600, giving
// F0 9F 98 80. A lone surrogate is encoded by itself in three bytes. A character is written whole
// or not at all: in Utf8PairNoRoom 'a' leaves 3 of 4 bytes, the pair needs 4, and only one unit is
// consumed. Utf16BE stops in the same way, with one byte left for a unit of two.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeTest,
    ::testing::Values(EncodeCase{"AsciiLoss", Ascii, {L'a', 0xE9, L'b'}, '?', 16, {'a', '?', 'b'}, 3},
                      EncodeCase{"AsciiStops", Ascii, {L'a', 0xE9, L'b'}, 0, 16, {'a'}, 1},
                      EncodeCase{"AsciiFull", Ascii, {L'a', L'b'}, 0, 1, {'a'}, 1},
                      EncodeCase{"Latin1", Latin1, {0xE9}, 0, 16, {0xE9}, 1},
                      EncodeCase{"Latin1Euro", Latin1, {0x20AC}, 0, 16, {}, 0},
                      EncodeCase{"Utf8Two", Utf8, {0xE9}, 0, 16, {0xC3, 0xA9}, 1},
                      EncodeCase{"Utf8Pair", Utf8, {0xD83D, 0xDE00}, 0, 16, {0xF0, 0x9F, 0x98, 0x80}, 2},
                      EncodeCase{"Utf8LoneSurrogate", Utf8, {0xD800}, 0, 16, {0xED, 0xA0, 0x80}, 1},
                      EncodeCase{"Utf8NoRoom", Utf8, {0xE9}, 0, 1, {}, 0},
                      EncodeCase{"Utf8PairNoRoom", Utf8, {L'a', 0xD83D, 0xDE00}, 0, 4, {'a'}, 1},
                      EncodeCase{"Utf16LE", Utf16, {0x1234, L'a'}, 0, 16, {0x34, 0x12, 'a', 0}, 2},
                      EncodeCase{"Utf16BE", Utf16BE, {0x1234, L'a'}, 0, 3, {0x12, 0x34}, 1}),
    [](const ::testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.name); });

// The reverse of EncodeCase: consumed counts bytes here, and capacity counts units, again at most
// the 16 that the test's buffer holds.
struct DecodeCase {
    const char* name;
    ITNEncoding* (*encoding)();
    Bytes bytes;
    size_t capacity;
    Units units;
    size_t consumed;
};

std::ostream& operator<<(std::ostream& out, const DecodeCase& test)
{
    return out << test.name;
}

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, Decodes)
{
    const DecodeCase& test = GetParam();
    Units out(16, 0xCCCC);
    size_t written = 0;
    const size_t consumed =
        test.encoding()->Decode(test.bytes.data(), test.bytes.size(), out.data(), test.capacity, &written);
    EXPECT_EQ(consumed, test.consumed);
    EXPECT_EQ(Units(out.begin(), out.begin() + static_cast<long>(written)), test.units);
    // CharCount is given the whole input, so its result can be held against written only if Decode
    // used every byte. The two UTF-16 encodings are left out of this comparison.
    if (consumed == test.bytes.size() && test.encoding() != Utf16() && test.encoding() != Utf16BE()) {
        EXPECT_EQ(test.encoding()->CharCount(test.bytes.data(), test.bytes.size()), written);
    }
}

// F4 90 80 80 stands for 0x110000, one past the last code point, and becomes a single 0xFFFD that
// uses up all four bytes; the five-byte form is treated alike. Surrogates, the overlong C0 80 and
// a stray continuation byte decode to their plain values instead. A cut sequence consumes nothing,
// and in Utf8PairNoRoom the one unit left after 'a' cannot take half a pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTest,
    ::testing::Values(DecodeCase{"AsciiHighByte", Ascii, {0xE9}, 16, {0xE9}, 1},
                      DecodeCase{"Utf8Pair", Utf8, {0xF0, 0x9F, 0x98, 0x80}, 16, {0xD83D, 0xDE00}, 4},
                      DecodeCase{"Utf8Cut", Utf8, {0xC3}, 16, {}, 0},
                      DecodeCase{"Utf8BeyondUnicode", Utf8, {0xF4, 0x90, 0x80, 0x80}, 16, {0xFFFD}, 4},
                      DecodeCase{"Utf8FiveBytes", Utf8, {0xF8, 0x88, 0x80, 0x80, 0x80}, 16, {0xFFFD}, 5},
                      DecodeCase{"Utf8Surrogate", Utf8, {0xED, 0xA0, 0x80}, 16, {0xD800}, 3},
                      DecodeCase{"Utf8Overlong", Utf8, {0xC0, 0x80}, 16, {0x0000}, 2},
                      DecodeCase{"Utf8StrayContinuation", Utf8, {0x80}, 16, {0x80}, 1},
                      DecodeCase{"Utf8PairNoRoom", Utf8, {'a', 0xF0, 0x9F, 0x98, 0x80}, 2, {L'a'}, 1},
                      DecodeCase{"Utf16LEOdd", Utf16, {'a', 0, 'b'}, 16, {L'a'}, 2},
                      DecodeCase{"Utf16BE", Utf16BE, {0x12, 0x34}, 16, {0x1234}, 2}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// MaxBytes is a bound for any text of that many units. UTF-8 needs three bytes per unit at worst,
// since a surrogate pair spends only four bytes on two units.
TEST(EncodingTest, TheFiveEncodings)
{
    struct Case {
        ITNEncoding* encoding;
        const wchar_t* name;
        size_t maxBytesOf10;
        bool asciiCompatible;
        bool unicode;
        uint32_t maxChar;
    } cases[] = {
        {Ascii(), L"US-ASCII", 10, true, false, 127},     {Latin1(), L"ISO-8859-1", 10, true, false, 255},
        {Utf16(), L"UTF-16LE", 20, false, true, 0x10FFFF}, {Utf16BE(), L"UTF-16BE", 20, false, true, 0x10FFFF},
        {Utf8(), L"UTF-8", 30, true, true, 0x10FFFF},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(TextOf(test.encoding->Name()), test.name);
        EXPECT_EQ(test.encoding->MaxBytes(10), test.maxBytesOf10);
        EXPECT_EQ(test.encoding->IsASCIICompatible(), test.asciiCompatible);
        EXPECT_EQ(test.encoding->IsUnicode(), test.unicode);
        EXPECT_EQ(test.encoding->MaxChar(), test.maxChar);
        EXPECT_EQ(ITNType::RetainCount(test.encoding), 666u);
    }
}

// The tests on this fixture never release the strings they create, and one of them searches the
// current pool, so they depend on the pool that the base provides.
class StringConversionTest : public testing::PoolTest {};

TEST_F(StringConversionTest, DescribeOfAnEncodingIsItsName)
{
    EXPECT_EQ(TextOf(ITNType::Description(Utf8())), L"UTF-8");
}

// The size is in bytes and includes the terminator, which is as wide as one unit of the encoding.
// The result tells whether the whole text fitted. With UTF-16LE and 5 bytes, 2 go to the NUL unit
// and 3 remain, enough for 'a' but not for 'b', so the call returns false and the fifth byte keeps
// its 'x'.
TEST_F(StringConversionTest, GetCStringStopsAtTheBufferAndTerminatesWithAWholeNulUnit)
{
    // The buffer starts filled with 'x'; bytes lists all of it afterwards.
    const struct {
        const char* name;
        const wchar_t* text;
        ITNEncoding* (*encoding)();
        size_t size;
        bool whole;
        // The s suffix on the literals keeps their embedded NUL bytes; a plain literal would end
        // at the first one when converted to std::string.
        std::string bytes;
    } cases[] = {
        {"ASCII cut", L"abcde", Ascii, 4, false, "abc\0"s},
        {"ASCII whole", L"abcde", Ascii, 7, true, "abcde\0x"s},
        {"UTF-8 whole", L"\u00E9", Utf8, 3, true, "\xC3\xA9\0"s},
        {"UTF-8 cut before a sequence", L"a\u00E9", Utf8, 3, false, "a\0x"s},
        {"UTF-16LE whole", L"ab", Utf16, 6, true, "a\0b\0\0\0"s},
        {"UTF-16LE cut where a unit and one byte fit", L"ab", Utf16, 5, false, "a\0\0\0x"s},
        {"UTF-16BE whole", L"ab", Utf16BE, 7, true, "\0a\0b\0\0x"s},
        {"UTF-16BE room for the NUL unit only", L"ab", Utf16BE, 2, false, "\0\0"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string buffer(c.size, 'x');
        EXPECT_EQ(data::ITNString::Create(c.text)->GetCString(&buffer[0], static_cast<int64_t>(c.size), c.encoding()),
                  c.whole);
        EXPECT_EQ(buffer, c.bytes);
    }
    data::ITNString* string = data::ITNString::Create(L"abc");
    char buffer[1];
    // Zero bytes cannot hold even a one-byte terminator, so the call throws instead of reporting a
    // cut text.
    for (ITNEncoding* encoding : {Ascii(), Utf16()})
        EXPECT_THROW(string->GetCString(buffer, 0, encoding), base::TNIllegalArgument) << TextOf(encoding->Name());
    // No room for a NUL unit of two bytes.
    EXPECT_THROW(string->GetCString(buffer, 1, Utf16()), base::TNIllegalArgument);
}

// A size of 1 has room for the terminator alone, yet the null buffer must be refused there too.
TEST_F(StringConversionTest, GetCStringWithoutABufferIsRefused)
{
    data::ITNString* string = data::ITNString::Create(L"abc");
    EXPECT_THROW(string->GetCString(nullptr, 10, Ascii()), base::TNNullPtr);
    EXPECT_THROW(string->GetCString(nullptr, 1, Ascii()), base::TNNullPtr);
}

// Unlike GetCString, CString never hands out part of a text: one character outside the encoding
// makes the whole call throw.
TEST_F(StringConversionTest, CStringRefusesWhatTheEncodingCannotHold)
{
    data::ITNString* string = data::ITNString::Create(L"a\u00E9");
    // The message is checked as well as the type, hence the try block. FAIL returns from the test,
    // so the checks after the block run only if the exception came.
    try {
        string->CString(Ascii());
        FAIL() << "no exception";
    } catch (const base::TNException& error) {
        EXPECT_EQ(TextOf(error.Message()), L"ITNString::CString failed");
    }
    EXPECT_STREQ(string->UTF8CString(), "a\xC3\xA9");
    EXPECT_STREQ(string->CString(Latin1()), "a\xE9");
}

// The length of the block of pool memory at the address in the current pool.
uint64_t PoolBlockLength(const void* memory)
{
    // length_ doubles as the mark for a block that was found: Visit returns true while it is 0 and
    // false once it is set. A result of 0 therefore means that no block with a length starts at
    // the address.
    struct Finder : public base::ITNAutoReleasePool::IVisitor {
        explicit Finder(const void* memory) : memory_(memory) {}
        bool Visit(ITNType* object) override
        {
            auto* data = dynamic_cast<data::ITNData*>(object);
            // The pool may hold objects of other types, for which the cast gives null.
            if (data != nullptr && data->Bytes() == memory_)
                length_ = data->Length();
            return length_ == 0;
        }
        const void* memory_;
        uint64_t length_ = 0;
    } finder(memory);
    base::ITNAutoReleasePool::Visit(&finder);
    return finder.length_;
}

TEST_F(StringConversionTest, UTF16CStringEndsWithAWholeNulUnit)
{
    Ref<impl::TNASCIIWrapper> wrapper(new impl::TNASCIIWrapper("ab"));
    // Both kinds of string are tried, one created from wide text and one wrapping ASCII text. The
    // cast gives both list elements the same pointer type.
    for (data::ITNString* string : {data::ITNString::Create(L"ab"), static_cast<data::ITNString*>(wrapper)}) {
        const char* text = string->CString(Utf16BE());
        // A string comparison would stop at once, because the high byte of 'a' comes first and is
        // 0. The six bytes are two units and the NUL unit.
        EXPECT_EQ(std::memcmp(text, "\0a\0b\0\0", 6), 0);
        // Fresh pool memory is zero: the terminator's second byte must be the block's own.
        EXPECT_GE(PoolBlockLength(text), 6u);
    }
}

// A wrapper that records the ranges it is read in.
class RecordingWrapper : public impl::TNASCIIWrapper {
public:
    explicit RecordingWrapper(const char* text) : TNASCIIWrapper(text) {}
    // Notes the length of the request and then lets the base class do the reading, so the
    // converted text is not affected.
    void GetChars(wchar_t* buffer, data::TNRange range) override
    {
        lengths.push_back(range.length);
        TNASCIIWrapper::GetChars(buffer, range);
    }
    std::vector<uint64_t> lengths;
};

// A string that can only be read through GetChars is converted piece by piece: 200 units make
// three windows of 64 and a rest of 8. At two bytes a unit the output fills the 400-byte buffers
// exactly.
TEST_F(StringConversionTest, StringsWithoutUnitsConvertInWindowsOf64)
{
    const std::string text(200, 'q');
    Ref<RecordingWrapper> wrapper(new RecordingWrapper(text.c_str()));
    uint8_t fromWrapper[400];
    uint8_t fromString[400];
    size_t used = 0;
    EXPECT_EQ(wrapper->GetBytes(data::TNRange(0, 200), Utf16(), 0, fromWrapper, 400, &used), 200u);
    EXPECT_EQ(used, 400u);
    EXPECT_EQ(wrapper->lengths, (std::vector<uint64_t>{64, 64, 64, 8}));
    data::ITNString* string = data::ITNString::FromUTF8(text.c_str());
    EXPECT_EQ(string->GetBytes(data::TNRange(0, 200), Utf16(), 0, fromString, 400, &used), 200u);
    // The seams between windows must leave no trace, so the output has to equal that of an
    // ordinary string with the same text.
    EXPECT_EQ(std::memcmp(fromWrapper, fromString, 400), 0);
}

// The three characters take 1, 2 and 3 bytes in UTF-8, 6 together. A null output with size 0 only
// counts them. With 4 bytes of room the first two fit and use 3, and the last is left out whole,
// so 2 units are reported.
TEST_F(StringConversionTest, GetBytesCountsWithoutAnOutput)
{
    data::ITNString* string = data::ITNString::Create(L"a\u00E9\u20AC");
    size_t used = 0;
    EXPECT_EQ(string->GetBytes(data::TNRange(0, 3), Utf8(), 0, nullptr, 0, &used), 3u);
    EXPECT_EQ(used, 6u);
    uint8_t out[4];
    EXPECT_EQ(string->GetBytes(data::TNRange(0, 3), Utf8(), 0, out, 4, &used), 2u);
    EXPECT_EQ(used, 3u);
    // Null is accepted for counting only together with size 0; any room claimed for a null buffer
    // is an error. The range of two units from index 2 would end at 4, past the length of 3.
    EXPECT_THROW(string->GetBytes(data::TNRange(0, 3), Utf8(), 0, nullptr, 4, &used), base::TNNullPtr);
    EXPECT_THROW(string->GetBytes(data::TNRange(0, 3), Utf8(), 0, out, -1, &used), base::TNIllegalArgument);
    EXPECT_THROW(string->GetBytes(data::TNRange(2, 2), Utf8(), 0, out, 4, &used), base::TNOutOfRange);
}

// Decode on the same three bytes would consume two and return normally. FromEncoded compares that
// with the count it was given and throws rather than drop the odd byte.
TEST_F(StringConversionTest, FromEncodedRefusesLeftOverBytes)
{
    const uint8_t bytes[] = {'a', 0, 'b'};
    try {
        data::ITNString::FromEncoded(bytes, 3, Utf16());
        FAIL() << "no exception";
    } catch (const base::TNIllegalArgument& error) {
        EXPECT_EQ(TextOf(error.Message()), L"decode failed");
    }
    EXPECT_EQ(TextOf(data::ITNString::FromEncoded(bytes, 2, Utf16())), L"a");
    EXPECT_EQ(TextOf(data::ITNString::FromUTF8("caf\xC3\xA9")), L"caf\u00E9");
    EXPECT_THROW(data::ITNString::FromUTF8(static_cast<const char*>(nullptr)), base::TNNullPtr);
    EXPECT_THROW(data::ITNString::FromEncoded("a", nullptr), base::TNNullPtr);
}

// A whole input and the text it gives. The bytes carry their own count, so zeros inside them are
// ordinary data.
struct FromEncodedCase {
    const char* name;
    ITNEncoding* (*encoding)();
    Bytes bytes;
    const wchar_t* expected;  // null: "decode failed"
};

std::ostream& operator<<(std::ostream& out, const FromEncodedCase& test)
{
    return out << test.name;
}

class FromEncodedTest : public testing::PoolTestWithParam<FromEncodedCase> {};

TEST_P(FromEncodedTest, DecodesWholeInputsOnly)
{
    const FromEncodedCase& test = GetParam();
    const int64_t count = static_cast<int64_t>(test.bytes.size());
    if (test.expected != nullptr) {
        // An empty vector may return null from data(), so the empty cases can reach FromEncoded as
        // a null pointer with count 0.
        EXPECT_EQ(TextOf(data::ITNString::FromEncoded(test.bytes.data(), count, test.encoding())), test.expected);
        return;
    }
    try {
        data::ITNString::FromEncoded(test.bytes.data(), count, test.encoding());
        FAIL() << "no exception";
    } catch (const base::TNIllegalArgument& error) {
        EXPECT_EQ(TextOf(error.Message()), L"decode failed");
    }
}

// Utf8CutAfterText has a good 'a' followed by two bytes of a three-byte sequence. Nothing of it is
// returned, not even the 'a', whereas an empty input is complete and gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Cases, FromEncodedTest,
    ::testing::Values(FromEncodedCase{"Utf16LEEmpty", Utf16, {}, L""},
                      FromEncodedCase{"Utf16BEEmpty", Utf16BE, {}, L""},
                      FromEncodedCase{"Utf16LEOneByte", Utf16, {'a'}, nullptr},
                      FromEncodedCase{"Utf16LEOdd", Utf16, {'a', 0, 'b'}, nullptr},
                      FromEncodedCase{"Utf16BEPair", Utf16BE, {0, 'a'}, L"a"},
                      FromEncodedCase{"Utf8Empty", Utf8, {}, L""},
                      FromEncodedCase{"Utf8Cut", Utf8, {0xC3}, nullptr},
                      FromEncodedCase{"Utf8CutAfterText", Utf8, {'a', 0xE2, 0x82}, nullptr},
                      FromEncodedCase{"AsciiEmpty", Ascii, {}, L""},
                      FromEncodedCase{"Latin1", Latin1, {0xE9}, L"\u00E9"}),
    [](const ::testing::TestParamInfo<FromEncodedCase>& info) { return std::string(info.param.name); });

TEST_F(StringConversionTest, EmptyTextDecodesToAnEmptyStringInEveryEncoding)
{
    for (ITNEncoding* (*encoding)() : {Ascii, Latin1, Utf8, Utf16, Utf16BE})
        EXPECT_EQ(data::ITNString::FromEncoded("", encoding())->Length(), 0);
}

// Used for both directions; plusForSpace is read only by the encoding test.
struct URLCase {
    const char* text;
    bool plusForSpace;
    const wchar_t* expected;
};

class URLEncodeTest : public testing::PoolTestWithParam<URLCase> {};

TEST_P(URLEncodeTest, Encodes)
{
    EXPECT_EQ(TextOf(data::ITNString::URLEncode(GetParam().text, GetParam().plusForSpace)), GetParam().expected);
}

// Escapes are made from the UTF-8 bytes, in lower-case hex: C3 A9 becomes %c3%a9. Letters, digits
// and the marks - . _ ~ pass unchanged, and only the space depends on the flag.
INSTANTIATE_TEST_SUITE_P(Cases, URLEncodeTest,
                         ::testing::Values(URLCase{"a b/\xC3\xA9", false, L"a%20b%2f%c3%a9"},
                                           URLCase{"a b/\xC3\xA9", true, L"a+b%2f%c3%a9"},
                                           URLCase{"Az09-._~", false, L"Az09-._~"}, URLCase{"", false, L""}));

class URLDecodeTest : public testing::PoolTestWithParam<URLCase> {};

TEST_P(URLDecodeTest, Decodes)
{
    EXPECT_EQ(TextOf(data::ITNString::URLDecode(GetParam().text)), GetParam().expected);
}

// A plus sign becomes a space, and escaped bytes are read together as UTF-8, so %C3%A9 is one
// character. A percent sign with fewer than two characters after it stays as it is. A decoded zero
// byte ends the text, which leaves only the x of x%00y.
INSTANTIATE_TEST_SUITE_P(Cases, URLDecodeTest,
                         ::testing::Values(URLCase{"a%20b+c%C3%A9", false, L"a b c\u00E9"},
                                           URLCase{"100%", false, L"100%"}, URLCase{"x%00y", false, L"x"},
                                           URLCase{"%4", false, L"%4"}, URLCase{"%4g", false, L"\x04"}));

} // namespace
} // namespace util
} // namespace tnfoundation
