/*
 * Runs tables of named cases through three conversions between UTF-8 and wide text and compares
 * whole results. UTF8ToWide and WideToUTF8 put U+FFFD in place of what they cannot convert and
 * keep the rest, while StrictUTF8ToWide answers malformed input with an empty text. The expected
 * wide texts write code points above U+FFFF as surrogate pairs, so the tests assume the 16-bit
 * wchar_t of Windows.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalogue/TextConversions.h"

using namespace std::string_literals;

TEST(UTF8ToWideTest, ConvertsAndReplaces)
{
    struct Case {
        const char* what;
        std::string text;
        std::wstring wide;
    };
    // A hexadecimal escape takes in all hexadecimal digits that follow it, so "a\xFF" "b" is split
    // to keep the 'b' a character of its own. The s suffix keeps the three characters of "a\0b"; a
    // plain literal would become a string that ends at the NUL.
    const Case cases[] = {
        {"empty", "", L""},
        {"ASCII", "abc", L"abc"},
        {"two-byte sequence", "caf\xC3\xA9", L"caf\u00E9"},
        {"three-byte sequence", "\xE4\xB8\xAD", L"\u4E2D"},
        {"four-byte sequence gives a surrogate pair", "\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
        {"invalid byte is replaced, not the whole text lost", "a\xFF" "b", L"a\uFFFD" "b"},
        {"embedded NUL converts like any byte", "a\0b"s, L"a\0b"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UTF8ToWide(c.text), c.wide);
    }
}

TEST(WideToUTF8Test, ConvertsAndReplacesUnpairedSurrogates)
{
    struct Case {
        const char* what;
        std::wstring wide;
        std::string text;
    };
    const Case cases[] = {
        {"empty", L"", ""},
        {"ASCII", L"abc", "abc"},
        {"two- and three-byte sequences", L"caf\u00E9\u4E2D", "caf\xC3\xA9\xE4\xB8\xAD"},
        {"a surrogate pair gives four bytes", L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"a lone high surrogate", L"a\xD800" L"b", "a\xEF\xBF\xBD" "b"},
        {"a lone low surrogate", L"a\xDC00" L"b", "a\xEF\xBF\xBD" "b"},
        {"a reversed pair is two lone surrogates", L"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a high surrogate at the end", L"a\xDBFF", "a\xEF\xBF\xBD"},
        {"embedded NUL converts like any unit", L"a\0b"s, "a\0b"s},
        // Three bytes a unit is the most a text can take.
        {"every unit at three bytes", L"\u4E2D\xD800\uFFFF", "\xE4\xB8\xAD\xEF\xBF\xBD\xEF\xBF\xBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WideToUTF8(c.wide.data(), c.wide.size()), c.text);
    }
    // Only the units counted are read.
    EXPECT_EQ(WideToUTF8(L"abc", 2), "ab");
    // 5000 units of three bytes each make 15000 bytes, so a result sized by the unit count would
    // come out too short.
    std::string longest;
    for (int i = 0; i < 5000; ++i)
        longest += "\xE4\xB8\xAD";
    EXPECT_EQ(WideToUTF8(std::wstring(5000, L'\u4E2D').c_str(), 5000), longest);
}

TEST(StrictUTF8ToWideTest, ConvertsWellFormedTextOnly)
{
    struct Case {
        const char* what;
        std::string text;
        std::wstring wide;
    };
    // The malformed cases expect the same empty result as the empty text, so a caller has to look
    // at the input to tell the two apart.
    const Case cases[] = {
        {"empty", "", L""},
        {"ASCII", "abc", L"abc"},
        {"two-byte sequence", "caf\xC3\xA9", L"caf\u00E9"},
        {"four-byte sequence gives a surrogate pair", "\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
        {"highest code point", "\xF4\x8F\xBF\xBF", L"\xDBFF\xDFFF"},
        {"byte order mark is kept", "\xEF\xBB\xBF" "a", L"\uFEFF" "a"},
        {"embedded NUL", "a\0b"s, L"a\0b"s},
        {"lone continuation byte", "a\x80" "b", L""},
        {"truncated sequence", "a\xE2\x82", L""},
        {"overlong form", "\xC0\xAF", L""},
        {"surrogate code point", "\xED\xA0\x80", L""},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", L""},
        {"byte never used", "a\xFF", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StrictUTF8ToWide(c.text), c.wide);
    }
}
