/*
 * Runs the printf-like format language of AppendFormat from both ends. Tables of cases format into
 * a UTF16BuilderT and compare the whole text, or expect an error after the text already written.
 * Below that, FormatSpec::Parse and FormatTruncated are called directly, and a strict mock
 * appender shows which append calls a format causes and in what order. The tables hold lambdas
 * rather than results, so each conversion runs inside its own test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "foundation/base/TNException.h"
#include "foundation/data/FormatSpec.h"
#include "foundation/data/ITNStringAppender.h"
#include "foundation/impl/UTF16Builder.h"
#include "support/PoolTest.h"

namespace tnfoundation {
namespace {

using data::ITNStringAppender;
using testing::PoolTestWithParam;
using testing::TextOf;

struct FormatCase {
    const char* name;
    // Runs one AppendFormat call on the given appender; built by the FORMAT macro.
    std::function<void(ITNStringAppender*)> format;
    std::wstring expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FormatCase. It makes a failing case show its name instead of raw bytes.
void PrintTo(const FormatCase& formatCase, std::ostream* out)
{
    *out << formatCase.name;
}

class FormatEngine : public PoolTestWithParam<FormatCase> {
};

TEST_P(FormatEngine, WritesTheConversion)
{
    impl::UTF16BuilderT<255> out;
    GetParam().format(&out);
    EXPECT_EQ(TextOf(out), GetParam().expected);
}

// Formats with their arguments, one call each.
#define FORMAT(...) [](ITNStringAppender* out) { ITNStringAppender::AppendFormat(out, __VA_ARGS__); }

// Literal text is not copied blindly: each \n becomes \r\n, even after a \r, so "\r\n" comes out
// as \r\r\n. A percent sign at the very end yields a zero unit, and its expected text needs the
// explicit length 3 because a plain literal would stop at that zero. The byte 0xE9 is widened with
// its sign, giving 0xFFE9.
const FormatCase kLiteralCases[] = {
    {"empty", FORMAT(""), L""},
    {"plain", FORMAT("plain text"), L"plain text"},
    {"newline becomes CR LF", FORMAT("a\nb"), L"a\r\nb"},
    {"trailing newline", FORMAT("end\n"), L"end\r\n"},
    {"CR passes unchanged", FORMAT("a\r\nb"), L"a\r\r\nb"},
    {"text after a conversion and a newline", FORMAT("%s:\nTrace: x", "e"), L"e:\r\nTrace: x"},
    {"percent", FORMAT("100%%"), L"100%"},
    {"lone percent at the end", FORMAT("ab%"), std::wstring(L"ab\0", 3)},
    {"byte above 127 as the appender widens it", FORMAT("\xE9"), L"\xFFE9"},
};

// Width and precision count units: "%-4.2S" first cuts three units to two, then adds two blanks on
// the right. A null argument prints (null) without padding, and characters ignore the width. The
// euro literal is split in two because the b and c after it would otherwise be read as further
// hexadecimal digits.
const FormatCase kTextCases[] = {
    {"width pads on the left", FORMAT("[%5s]", "ab"), L"[   ab]"},
    {"left aligned", FORMAT("[%-5s]", "ab"), L"[ab   ]"},
    {"precision cuts", FORMAT("[%.1s]", "abc"), L"[a]"},
    {"precision beyond the text", FORMAT("[%.9s]", "abc"), L"[abc]"},
    {"empty precision", FORMAT("[%.s]", "abc"), L"[]"},
    {"width below the length", FORMAT("[%2s]", "abcd"), L"[abcd]"},
    {"zero flag still pads with blanks", FORMAT("[%05s]", "ab"), L"[   ab]"},
    {"more than 16 blanks", FORMAT("[%20s]", "x"), L"[" + std::wstring(19, L' ') + L"x]"},
    {"wide text padded", FORMAT("[%5S]", L"ab"), L"[   ab]"},
    {"wide text cut", FORMAT("[%-4.2S]", L"\x20AC" L"bc"), L"[\x20AC" L"b  ]"},
    {"null text", FORMAT("%s", static_cast<const char*>(nullptr)), L"(null)"},
    {"null text gets no blanks", FORMAT("[%8s]", static_cast<const char*>(nullptr)), L"[(null)]"},
    {"null wide text", FORMAT("%S", static_cast<const wchar_t*>(nullptr)), L"(null)"},
    {"null object", FORMAT("%@", static_cast<ITNType*>(nullptr)), L"(null)"},
    {"null class", FORMAT("%&", static_cast<ITNType*>(nullptr)), L"(null)"},
    {"null pointer", FORMAT("%p", static_cast<void*>(nullptr)), L"(null)"},
    {"character from the low 8 bits", FORMAT("%c", 0x1E9), L"\x00E9"},
    {"wide character", FORMAT("%C", 0x20AC), L"\x20AC"},
    {"character ignores the width", FORMAT("[%5c]", 'x'), L"[x]"},
};

// The size prefix decides how much of the argument counts: 65535 read as a short is -1. With
// "%300d" the digit would stand at position 300, so the 255 units that are kept are all blanks.
// Exponents have three digits and pointers are filled to 16.
const FormatCase kPlainCases[] = {
    {"negative int", FORMAT("%d", -5), L"-5"},
    {"negative long long", FORMAT("%lld", -5LL), L"-5"},
    {"long long beyond 32 bits", FORMAT("%lld", 1LL << 40), L"1099511627776"},
    {"unsigned long long", FORMAT("%llu", ULLONG_MAX), L"18446744073709551615"},
    {"short", FORMAT("%hd", 65535), L"-1"},
    {"long is 32 bits", FORMAT("%ld", -7L), L"-7"},
    {"zero filled", FORMAT("%04d", 7), L"0007"},
    {"hexadecimal", FORMAT("%x %X %o %u %i", 255, 255, 8, 3U, 4), L"ff FF 10 3 4"},
    {"plain conversion cut at 255", FORMAT("%300d", 1), std::wstring(255, L' ')},
    {"pointer", FORMAT("%p", reinterpret_cast<void*>(0x12AB)), L"00000000000012AB"},
    {"pointer with prefix", FORMAT("%#p", reinterpret_cast<void*>(0x12AB)), L"0X00000000000012AB"},
    {"fixed", FORMAT("%.2f", 1.5), L"1.50"},
    {"exponent as the C runtime writes it", FORMAT("%e", 12345.678), L"1.234568e+004"},
    {"general", FORMAT("%g %G", 0.5, 2.0), L"0.5 2"},
    {"conversions in a row", FORMAT("%d-%s-%d", 1, "two", 3), L"1-two-3"},
    {"%n writes nothing", FORMAT("a%nb", static_cast<int*>(nullptr)), L"ab"},
};

INSTANTIATE_TEST_SUITE_P(Literals, FormatEngine, ::testing::ValuesIn(kLiteralCases));
INSTANTIATE_TEST_SUITE_P(Texts, FormatEngine, ::testing::ValuesIn(kTextCases));
INSTANTIATE_TEST_SUITE_P(Plain, FormatEngine, ::testing::ValuesIn(kPlainCases));

class FormatObjects : public testing::PoolTest {
};

TEST_F(FormatObjects, ClassNameAndDescription)
{
    data::ITNString* text = data::ITNString::Create(L"described");
    impl::UTF16BuilderT<255> out;
    // %& writes the class of the actual object, here UTF16String although the variable is an
    // ITNString; %@ writes its description.
    ITNStringAppender::AppendFormat(&out, "%& says %@", text, text);
    EXPECT_EQ(TextOf(out), L"tnfoundation::data::UTF16String says described");
}

TEST_F(FormatObjects, ClassNameOfAnException)
{
    data::ITNString* message = data::ITNString::Create(L"m");
    const base::TNIllegalArgument error(message);
    impl::UTF16BuilderT<255> out;
    ITNStringAppender::AppendFormat(&out, "%&", &error);
    EXPECT_EQ(TextOf(out), L"tnfoundation::base::TNIllegalArgument");
}

TEST_F(FormatObjects, PercentNLeavesItsArgumentAlone)
{
    // A value that a write of the character count, 3, would visibly change.
    int count = 77;
    impl::UTF16BuilderT<255> out;
    ITNStringAppender::AppendFormat(&out, "abc%n", &count);
    EXPECT_EQ(count, 77);
    EXPECT_EQ(TextOf(out), L"abc");
}

struct FormatErrorCase {
    const char* format;
    std::wstring message;
};

void PrintTo(const FormatErrorCase& errorCase, std::ostream* out)
{
    *out << errorCase.format;
}

class FormatErrors : public PoolTestWithParam<FormatErrorCase> {
};

TEST_P(FormatErrors, ThrowIllegalArgumentAndKeepWhatWasWritten)
{
    impl::UTF16BuilderT<255> out;
    // The prefix shows that text before the bad conversion stays in the output when the exception
    // leaves AppendFormat.
    const std::string format = std::string("ok ") + GetParam().format;
    try {
        // The three integers give '*' an argument it could take, so the error comes from the
        // format and not from a missing argument.
        ITNStringAppender::AppendFormat(&out, format.c_str(), 1, 2, 3);
        FAIL() << "no exception";
    } catch (const base::TNIllegalArgument& error) {
        EXPECT_EQ(TextOf(error.Message()), GetParam().message);
    }
    EXPECT_EQ(TextOf(out), L"ok ");
}

// The last entry is well formed but has 15 characters from % to d, one more than the longest
// conversion that is accepted.
const FormatErrorCase kFormatErrorCases[] = {
    {"%*d", L"'*' not supported as field width"},
    {"%.*d", L"'*' not supported as field precision"},
    {"%zu", L"Invalid format spec"},
    {"%I64d", L"Invalid format spec"},
    {"%jd", L"Invalid format spec"},
    {"%Lf", L"Invalid format spec"},
    {"%a", L"Invalid format spec"},
    {"%5", L"Invalid format spec"},
    {"%-5.2l", L"Invalid format spec"},
    {"%-+ #123.4567hd", L"Invalid format spec"},
};

INSTANTIATE_TEST_SUITE_P(Specs, FormatErrors, ::testing::ValuesIn(kFormatErrorCases));

TEST(FormatSpec, LongestConversionIsAccepted)
{
    impl::UTF16BuilderT<255> out;
    // This conversion has 14 characters, the most that fit. Its precision asks for 3456 digits, of
    // which the output keeps 255 units.
    EXPECT_NO_THROW(ITNStringAppender::AppendFormat(&out, "%-+ #12.3456hd", 5));
    EXPECT_EQ(out.Length(), 255);
}

TEST(FormatSpec, NullFormatIsNullPtr)
{
    impl::UTF16BuilderT<255> out;
    EXPECT_THROW(ITNStringAppender::AppendFormat(&out, nullptr), base::TNNullPtr);
}

TEST(FormatSpec, ParsesFlagsWidthPrecisionAndLetter)
{
    // The cursor starts behind the percent sign; Parse puts the sign back into spec.text and
    // leaves the cursor on the first character after the conversion letter.
    const char* cursor = "-08.3lldrest";
    data::FormatSpec spec;
    data::FormatSpec::Parse(&spec, &cursor, nullptr);
    EXPECT_STREQ(spec.text, "%-08.3lld");
    // "%-08.3lld" has 9 characters, so the length includes the terminator.
    EXPECT_EQ(spec.length, 10);
    EXPECT_TRUE(spec.leftAlign);
    EXPECT_EQ(spec.width, 8);
    EXPECT_EQ(spec.precision, 3);
    EXPECT_EQ(spec.conversion, 'd');
    EXPECT_EQ(spec.argKind, data::FormatSpec::Integer);
    EXPECT_STREQ(cursor, "rest");
}

TEST(FormatSpec, WidthBeyond32BitsSaturates)
{
    const char* cursor = "99999999999s";
    data::FormatSpec spec;
    data::FormatSpec::Parse(&spec, &cursor, nullptr);
    // 99999999999 does not fit 32 bits; the width stops at the maximum instead of wrapping to a
    // small or negative number.
    EXPECT_EQ(spec.width, INT32_MAX);
    EXPECT_EQ(spec.argKind, data::FormatSpec::Pointer);
}

TEST(FormatSpec, FormatTruncatedReportsACut)
{
    char buffer[4];
    EXPECT_EQ(data::FormatTruncated(buffer, sizeof buffer, "%d", 12), 2);
    // A cut is reported as -1, not as the length needed. The buffer still ends in a terminator,
    // which leaves room for three of the five digits.
    EXPECT_EQ(data::FormatTruncated(buffer, sizeof buffer, "%d", 12345), -1);
    EXPECT_STREQ(buffer, "123");
}

// Used through StrictMock, so an append call that a test has not announced makes it fail.
class MockAppender : public ITNStringAppender {
public:
    MOCK_METHOD(void, AppendChars, (const wchar_t* units, int64_t count), (override));
    MOCK_METHOD(void, Append, (data::ITNString * string, data::TNRange range), (override));
    MOCK_METHOD(void, AppendEncoded, (const uint8_t* bytes, int64_t count, util::ITNEncoding* encoding),
                (override));
    MOCK_METHOD(void, AppendASCII, (const char* text, int64_t count), (override));
};

TEST(FormatSpec, EmptyFormatAppendsOneEmptyRun)
{
    ::testing::StrictMock<MockAppender> out;
    // Even an empty format reaches the appender once, with a count of 0.
    EXPECT_CALL(out, AppendASCII(::testing::_, 0)).Times(1);
    ITNStringAppender::AppendFormat(&out, "");
}

TEST(FormatSpec, LiteralTextIsOneAppend)
{
    ::testing::StrictMock<MockAppender> out;
    EXPECT_CALL(out, AppendASCII(::testing::_, 11)).Times(1);
    ITNStringAppender::AppendFormat(&out, "no specials");
}

TEST(FormatSpec, AppenderErrorsPassAndTheRestIsNotWritten)
{
    ::testing::StrictMock<MockAppender> out;
    {
        ::testing::InSequence inOrder;
        EXPECT_CALL(out, AppendASCII(::testing::_, 2)).Times(1);
        // The escaped percent arrives as a single unit through AppendChars and throws. "cd" and
        // "ef" must not follow, which the strict mock would report.
        EXPECT_CALL(out, AppendChars(::testing::_, 1)).WillOnce([](const wchar_t*, int64_t) {
            base::ThrowOutOfRangeF("full");
        });
    }
    EXPECT_THROW(ITNStringAppender::AppendFormat(&out, "ab%%cd%s", "ef"), base::TNOutOfRange);
}

} // namespace
} // namespace tnfoundation
