#include <gtest/gtest.h>

#include <string>

#include "catalogue/TextConversions.h"
#include "catalogue/XmlNesting.h"

TEST(NestingWithinTest, CountsElementsTheWayTheParserSeesThem)
{
    struct Case {
        std::string text;
        size_t limit;
        bool within;
    };
    const Case cases[] = {
        {"", 0, true},
        {"<a/>", 1, true},
        {"<a/>", 0, false},
        {"<a><b/></a>", 1, false},
        {"<a><b/></a>", 2, true},
        {"<a></a><b></b><c/>", 1, true},                      // siblings do not add up
        {"<a><b><c></c></b></a>", 2, false},
        {"<a x=\"/\"><b/></a>", 1, false},                    // '/' in a value is not "/>"
        {"<a x='>'/><b/>", 1, true},                           // '>' in a value does not end the tag
        {"<a x=\"'>\"/><b/>", 1, true},
        {"<a><!-- </a></a> --><b/></a>", 1, false},            // end tags inside comments do not count
        {"<a><![CDATA[</a>]]><b/></a>", 1, false},
        {"<?pi </a> ?><a><b/></a>", 1, false},
        {"<!DOCTYPE d [ <!ELEMENT a (b)> <x> ]><a/>", 1, true}, // the internal subset opens nothing
        {"<!-- <a><b><c> --><a/>", 1, true},                    // start tags inside comments do not count
        {"<a><b><c>", 2, false},                                // unclosed elements count
        {"<a><b", 1, false},
        {"<a\"><b\"><c/></b\"></a\">", 2, false},             // a quote in an element name opens no value
        {"<a x\"='v'><b/></a>", 1, false},                     // nor one in an attribute name
        {"<a x = \"v\" ><b/></a>", 1, false},                  // white space around '='
        {"<a x=v><b/></a>", 1, true},                           // the parser stops at the unquoted value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " limit " + std::to_string(c.limit));
        EXPECT_EQ(NestingWithin(c.text.c_str(), c.limit), c.within);
        // The same scan over the UTF-16 form while it is converted, with the
        // markup at every place in the converter's blocks of units.
        for (const char* lead : {"", "a", "abc", "abcdefghijk"}) {
            const std::string text = lead + c.text;
            std::string utf8;
            EXPECT_EQ(UTF8WithinNesting(std::wstring(text.begin(), text.end()).c_str(), c.limit, utf8), c.within)
                << "behind '" << lead << "'";
            EXPECT_EQ(utf8, text + '\0');
        }
    }
}

TEST(UTF8WithinNestingTest, ReadsOnlyASCIIUnitsAsMarkup)
{
    struct Case {
        const char* what;
        std::wstring text;
        size_t limit;
        bool within;
    };
    const Case cases[] = {
        // U+013C, U+012F and U+0127 end in the bytes of '<', '/' and '\''.
        {"a unit ending in '<' opens nothing", L"<a>\u013Cb><c/></a>", 2, true},
        {"a unit ending in '/' ends no name", L"<a\u012F><b/></a>", 1, false},
        {"a unit ending in a quote ends no value", L"<a x='\u0127'><b/></a>", 1, false},
        {"wider units between the elements", L"<a>\u4E2D\xD83D\xDE00<b>\xD800</b>\u00E9</a>", 1, false},
        {"wider units in names and values", L"<\u4E2Da x='\u013C'><b\u00E9/></\u4E2Da>", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string utf8;
        EXPECT_EQ(UTF8WithinNesting(c.text.c_str(), c.limit, utf8), c.within);
        EXPECT_EQ(utf8, WideToUTF8(c.text.c_str(), c.text.size() + 1));
        EXPECT_EQ(NestingWithin(utf8.c_str(), c.limit), c.within);
    }
}

TEST(UTF8WithinNestingTest, AgreesWithTheConversionAndTheScanApartOnALongList)
{
    // Elements and texts of every length around the converter's blocks,
    // some with wider units, nested three deep.
    std::wstring text = L"<list>";
    for (int i = 0; i < 200; ++i) {
        text += L"<item n='" + std::to_wstring(i) + L"'><v>" + std::wstring(static_cast<size_t>(i % 19), L'x');
        if (i % 7 == 0)
            text += L"\u00E9\u4E2D";
        text += L"</v><!-- <z><z> --></item>";
    }
    text += L"</list>";
    const std::string apart = WideToUTF8(text.c_str(), text.size() + 1);
    for (size_t limit : {2, 3}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        std::string utf8;
        EXPECT_EQ(UTF8WithinNesting(text.c_str(), limit, utf8), limit == 3);
        EXPECT_EQ(utf8, apart);
        EXPECT_EQ(NestingWithin(apart.c_str(), limit), limit == 3);
    }
}
