#include <gtest/gtest.h>

#include <string>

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
    }
}
