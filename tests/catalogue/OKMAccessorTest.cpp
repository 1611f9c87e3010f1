#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "HostCatalogue.h"
#include "OKMStandInFolder.h"
#include "catalogue/OKMAccessor.h"
#include "catalogue/OKMEntryPoints.h"
#include "catalogue/TextConversions.h"
#include "support/Benchmark.h"

using host::ProductFields;
using host::ProductsListText;

namespace {

// What a test compares of a record: specifier|kind|isUWP|path.
std::string Describe(const SpecifierRecord& r)
{
    // The kind is printed as its number: 4 for records read from a products list, 2 for those of
    // an external manifest. An empty path leaves a bar at the end, so a product with nothing but
    // the code a reads a|4|-| here.
    return r.ToString() + "|" + std::to_string(r.kind) + "|" + (r.isUWP ? "uwp" : "-") + "|" + r.path;
}

std::vector<std::string> Describe(const std::vector<SpecifierRecord>& records)
{
    // The order of the records is kept, so comparing these texts checks the order as well as the
    // contents.
    std::vector<std::string> texts;
    for (const SpecifierRecord& r : records)
        texts.push_back(Describe(r));
    return texts;
}

std::vector<std::string> Records(OKMAccessor& accessor)
{
    // Starts from an empty vector, since the parser appends to what it is given. The result of
    // GetSpecifiers is not looked at: a test sees only which records came back.
    std::vector<SpecifierRecord> records;
    accessor.GetSpecifiers(records);
    return Describe(records);
}

// UTF-16 list text around one product's inner XML.
std::wstring ListOf(const std::wstring& productXml)
{
    // These two elements are themselves two levels of nesting, which the tests of the nesting
    // limit have to subtract.
    return L"<ProductsInfo><ProductInfo>" + productXml + L"</ProductInfo></ProductsInfo>";
}

std::wstring Element(const std::wstring& name, const std::wstring& text)
{
    // The text goes in unescaped, so a caller can pass references such as those of references1024
    // and have the parser resolve them.
    return L"<" + name + L">" + text + L"</" + name + L">";
}

std::wstring Nested(size_t depth)
{
    // Opens all levels before closing any, so the elements lie inside each other and not side by
    // side: a depth of 2 gives two opening tags followed by two closing ones.
    std::wstring text;
    for (size_t i = 0; i < depth; ++i)
        text += L"<x>";
    for (size_t i = 0; i < depth; ++i)
        text += L"</x>";
    return text;
}

// Alpha leaves out its language and the UWP mark, beta gives both. The expected records below show
// what ProductsListText fills in: en_US as the language, and no UWP mark.
const std::string kFirstList = ProductsListText({{"alpha", "1.0", "C:\\Alpha\\alpha.exe"},
                                                  {"beta", "2.5", "C:\\Beta\\beta.exe", "de_DE", true}});
const std::vector<std::string> kFirstRecords = {"alpha-1.0-en_US|4|-|C:\\Alpha\\alpha.exe",
                                                "beta-2.5-de_DE|4|uwp|C:\\Beta\\beta.exe"};

// A source that has read kFirstList.
struct SourceAfterFirstList
{
    // The order of these two members matters: the accessor is built with a pointer to the folder's
    // configuration, so the folder must be constructed first, and it is destroyed last.
    OKMStandInFolder standIn;
    OKMAccessor accessor{&standIn.Config()};

    // The refresh here uses up library calls 1 and 2, so a fault meant for the next fetch has to
    // name call 3 or a later one. It also leaves kFirstList as the snapshot that the next list is
    // compared with.
    SourceAfterFirstList()
    {
        standIn.WriteList(kFirstList);
        EXPECT_TRUE(accessor.Refresh());
        EXPECT_EQ(Records(accessor), kFirstRecords);
    }
};

}  // namespace

TEST(OKMAccessorTest, ReadsProductsFromTheXml)
{
    // These texts sit exactly on the limit of 1024 UTF-16 units, while their UTF-8 forms differ in
    // size: 1024 bytes for the letter a, but 3 x 1024 = 3072 for U+4E2D. A limit that counted
    // bytes would pass the first and refuse the second.
    const std::wstring u1024(1024, L'a');
    const std::wstring han1024(1024, L'\u4E2D');
    std::wstring pairs512;
    // Each pass adds one character made of two units, so 512 passes reach 1024 units. In UTF-8 the
    // same character takes four bytes, 2048 in all.
    for (int i = 0; i < 512; ++i)
        pairs512 += L"\xD83D\xDE00";
    std::string utf8Han1024;
    for (int i = 0; i < 1024; ++i)
        utf8Han1024 += "\xE4\xB8\xAD";
    std::string utf8Pairs512;
    for (int i = 0; i < 512; ++i)
        utf8Pairs512 += "\xF0\x9F\x98\x80";

    // Each reference is six characters long in the list but gives a single unit, so the source
    // text has 6144 characters and the result 1024 units. Measuring before the references are
    // resolved would count this text as too long.
    std::wstring references1024;
    std::string utf8E9x1024;
    for (int i = 0; i < 1024; ++i) {
        references1024 += L"&#xE9;";
        utf8E9x1024 += "\xC3\xA9";
    }

    struct Case {
        const char* what;
        std::wstring list;
        // Some UTF-8 literals in the cases are split in two, as in Pr...fer. A hexadecimal escape
        // takes in every hexadecimal digit that follows, so without the split the letters f and e,
        // or a b, would become part of the escape.
        std::vector<std::string> records;  // Describe of each
    };
    // In the case on low bytes, U+4E00 and U+0100 end in 00, U+4E3C in 3C, U+013E in 3E, U+0126 in
    // 26, U+0120 in 20 and U+012F in 2F: cutting units down to bytes would produce NULs, angle
    // brackets, an ampersand, a space and a slash. The product b behind them shows that reading
    // went on. In the last case the two elements around the nested ones take two levels, so a
    // depth of the limit minus 2 lands exactly on it.
    const Case cases[] = {
        {"a whole product",
         ListOf(L"<KVTCode>app</KVTCode><VorlexVersion>1.2.3</VorlexVersion><IsUWPProduct>true</IsUWPProduct>"
                L"<LaunchString>C:\\App\\app.exe</LaunchString><InstallLanguage>en_US</InstallLanguage>"),
         {"app-1.2.3-en_US|4|uwp|C:\\App\\app.exe"}},
        {"only 'true' is a UWP product",
         L"<ProductsInfo>"
         L"<ProductInfo><KVTCode>a</KVTCode><IsUWPProduct>True</IsUWPProduct></ProductInfo>"
         L"<ProductInfo><KVTCode>b</KVTCode><IsUWPProduct> true</IsUWPProduct></ProductInfo>"
         L"<ProductInfo><KVTCode>c</KVTCode><IsUWPProduct>1</IsUWPProduct></ProductInfo>"
         L"<ProductInfo><KVTCode>d</KVTCode></ProductInfo>"
         L"</ProductsInfo>",
         {"a|4|-|", "b|4|-|", "c|4|-|", "d|4|-|"}},
        {"texts outside ASCII reach the records as UTF-8",
         ListOf(L"<KVTCode>Pr\u00FCfer\u4E2D</KVTCode><VorlexVersion>1</VorlexVersion>"
                L"<LaunchString>C:\\\u00E9\u4E2D\\\xD83D\xDE00.exe</LaunchString>"
                L"<InstallLanguage>zh_\u4E2D</InstallLanguage>"),
         {"Pr\xC3\xBC" "fer\xE4\xB8\xAD-1-zh_\xE4\xB8\xAD|4|-|C:\\\xC3\xA9\xE4\xB8\xAD\\\xF0\x9F\x98\x80.exe"}},
        {"references give their UTF-8, entities their character",
         ListOf(L"<KVTCode>&amp;</KVTCode><LaunchString>&#xE9;&#20013;&#x1F600;&lt;&quot;</LaunchString>"),
         {"&|4|-|\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80<\""}},
        {"units whose low byte is markup or NUL leave the list readable",
         L"<ProductsInfo>"
         L"<ProductInfo><KVTCode>a</KVTCode></ProductInfo>"
         L"<ProductInfo><KVTCode>\u4E00\u4E3C\u013E\u0126\u0100\u0120\u012F</KVTCode></ProductInfo>"
         L"<ProductInfo><KVTCode>b</KVTCode></ProductInfo>"
         L"</ProductsInfo>",
         {"a|4|-|", "\xE4\xB8\x80\xE4\xB8\xBC\xC4\xBE\xC4\xA6\xC4\x80\xC4\xA0\xC4\xAF|4|-|", "b|4|-|"}},
        {"unpaired surrogates become U+FFFD; a reversed pair is two of them",
         ListOf(L"<KVTCode>a\xD800</KVTCode><LaunchString>\xDC00-\xDE00\xD83D</LaunchString>"),
         {"a\xEF\xBF\xBD|4|-|\xEF\xBF\xBD-\xEF\xBF\xBD\xEF\xBF\xBD"}},
        {"a reference to a surrogate becomes U+FFFD, as an unpaired surrogate does",
         ListOf(L"<KVTCode>a&#xD800;b</KVTCode><LaunchString>&#xDFFF;&#xD7FF;&#xE000;</LaunchString>"),
         {"a\xEF\xBF\xBD" "b|4|-|\xEF\xBF\xBD\xED\x9F\xBF\xEE\x80\x80"}},
        {"a byte-order mark inside a text is kept", ListOf(L"<KVTCode>a\uFEFF</KVTCode>"),
         {"a\xEF\xBB\xBF|4|-|"}},
        {"1024 units are taken whole", ListOf(L"<KVTCode>a</KVTCode>" + Element(L"LaunchString", u1024)),
         {"a|4|-|" + std::string(1024, 'a')}},
        {"1025 units count as empty", ListOf(L"<KVTCode>a</KVTCode>" + Element(L"LaunchString", u1024 + L"a")),
         {"a|4|-|"}},
        {"the limit counts UTF-16 units, not UTF-8 bytes",
         ListOf(L"<KVTCode>a</KVTCode>" + Element(L"LaunchString", han1024)), {"a|4|-|" + utf8Han1024}},
        {"1025 units outside ASCII count as empty",
         ListOf(L"<KVTCode>a</KVTCode>" + Element(L"LaunchString", han1024 + L"\u4E2D")), {"a|4|-|"}},
        {"a surrogate pair is two units",
         ListOf(L"<KVTCode>a</KVTCode>" + Element(L"LaunchString", pairs512)), {"a|4|-|" + utf8Pairs512}},
        {"... so 512 pairs and one more unit are too long",
         ListOf(L"<KVTCode>a</KVTCode>" + Element(L"LaunchString", pairs512 + L"a")), {"a|4|-|"}},
        {"a reference counts as the units of the character it gives",
         ListOf(L"<KVTCode>a</KVTCode>" + Element(L"LaunchString", references1024)), {"a|4|-|" + utf8E9x1024}},
        {"the text is the first run up to markup, white space kept",
         ListOf(L"<KVTCode> a b <i/>c</KVTCode><LaunchString><![CDATA[cdata]]>after</LaunchString>"),
         {" a b |4|-|after"}},
        {"the first of two elements of a name counts",
         ListOf(L"<KVTCode>first</KVTCode><KVTCode>second</KVTCode>"), {"first|4|-|"}},
        {"without a code nothing is read",
         ListOf(L"<VorlexVersion>1</VorlexVersion><LaunchString>C:\\a.exe</LaunchString>"), {"|4|-|"}},
        {"equal products stay two records",
         L"<ProductsInfo><ProductInfo><KVTCode>a</KVTCode></ProductInfo>"
         L"<ProductInfo><KVTCode>a</KVTCode></ProductInfo></ProductsInfo>",
         {"a|4|-|", "a|4|-|"}},
        {"names are matched exactly; other children and top-level elements are ignored",
         L"<?xml version=\"1.0\"?><!-- c --><Other><ProductInfo><KVTCode>no</KVTCode></ProductInfo></Other>"
         L"<ProductsInfo><productinfo><KVTCode>no</KVTCode></productinfo><Note/>"
         L"<ProductInfo><kvtcode>x</kvtcode><KVTCode>yes</KVTCode></ProductInfo></ProductsInfo>"
         L"<ProductsInfo><ProductInfo><KVTCode>second root</KVTCode></ProductInfo></ProductsInfo>",
         {"yes|4|-|"}},
        {"a root without products", L"<ProductsInfo/>", {}},
        {"nesting up to the limit is read",
         ListOf(L"<KVTCode>a</KVTCode>" + Nested(kProductsNestingLimit - 2)), {"a|4|-|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A record of another kind is already there, so the case also shows that parsing appends
        // and neither clears nor overwrites the vector.
        std::vector<SpecifierRecord> records(1, SpecifierRecord("present-1", SpecifierKindExternalManifest));
        EXPECT_TRUE(OKMAccessor::ParseProductsInfo(c.list.c_str(), records));
        std::vector<std::string> expected = {"present-1|2|-|"};  // appended behind what was there
        expected.insert(expected.end(), c.records.begin(), c.records.end());
        EXPECT_EQ(Describe(records), expected);
    }
}

// A refused list must leave the caller's vector as it was. Dropping old records is left to
// Refresh, which does it when a changed list cannot be parsed.
TEST(OKMAccessorTest, RefusesUnreadableLists)
{
    const std::wstring product = L"<ProductInfo><KVTCode>a</KVTCode></ProductInfo>";
    // The third list starts with three characters whose low bytes are EF BB BF, the UTF-8 form of
    // a byte-order mark; as UTF-16 they are plain text before the root. The reference 110000 is
    // one past the last code point, 10FFFF. With the two elements of ListOf, a nesting of the
    // limit minus 1 is one level too deep, and 100000 levels would strain the stack of a parser
    // that recursed without a limit.
    const std::wstring cases[] = {
        L"",
        L"\uFEFF<ProductsInfo>" + product + L"</ProductsInfo>",  // a byte-order mark
        L"\u00EF\u00BB\u00BF<ProductsInfo>" + product + L"</ProductsInfo>",  // text, not a mark
        L"<Other>" + product + L"</Other>",                      // no root
        L"<ProductsInfo>" + product,                             // unclosed
        L"text<ProductsInfo>" + product + L"</ProductsInfo>",    // text outside elements
        L"<ProductsInfo>&#x110000;</ProductsInfo>",              // a reference beyond Unicode
        ListOf(L"<KVTCode>a</KVTCode>" + Nested(kProductsNestingLimit - 1)),
        L"<ProductsInfo>" + Nested(100000) + L"</ProductsInfo>",
    };
    for (const std::wstring& list : cases) {
        // Only the first 40 units go into the trace: the deepest list has 7 characters per level,
        // which makes 700000 for its nested part alone.
        SCOPED_TRACE(testing::PrintToString(list.substr(0, 40)));
        std::vector<SpecifierRecord> records(1, SpecifierRecord("present-1", SpecifierKindExternalManifest));
        EXPECT_FALSE(OKMAccessor::ParseProductsInfo(list.c_str(), records));
        EXPECT_EQ(Describe(records), std::vector<std::string>{"present-1|2|-|"});
    }
    // A null list is refused like an unreadable one and is not dereferenced.
    std::vector<SpecifierRecord> records;
    EXPECT_FALSE(OKMAccessor::ParseProductsInfo(nullptr, records));
}

TEST(OKMAccessorTest, GivesExactUTF8FromAFolderOutsideASCII)
{
    // The suffix puts characters outside ASCII into the folder's name, so the library must be
    // found through such a path before any text can be read.
    OKMStandInFolder standIn(L"-\u4E2D\u00E9");
    // Raw UTF-8 and references are mixed in one list. ProductsListText passes the references
    // through as they are, and the parser resolves them, so the path expected below holds the two
    // bytes C3 BC where the list has a reference to FC.
    standIn.WriteList(ProductsListText(
        {{"Pr\xC3\xBC" "fer", "3.1", "C:\\Programme\\\xE4\xB8\xAD\\pr&#xFC;fer.exe", "zh_CN"},
         {"\xE5\x9B\xBE&amp;&#x1F600;", "1", "D:\\\xC3\xA9\\a.exe"}}));
    OKMAccessor accessor(&standIn.Config());
    EXPECT_TRUE(accessor.Refresh());
    EXPECT_EQ(Records(accessor),
              (std::vector<std::string>{"Pr\xC3\xBC" "fer-3.1-zh_CN|4|-|C:\\Programme\\\xE4\xB8\xAD\\pr\xC3\xBC" "fer.exe",
                                        "\xE5\x9B\xBE&\xF0\x9F\x98\x80-1-en_US|4|-|D:\\\xC3\xA9\\a.exe"}));
}

// Follows one accessor through three fetches: a first list, the same list again, and one changed
// in a single unit. The steps build on each other, since each fetch is compared with the snapshot
// left by the one before.
TEST(OKMAccessorTest, ParsesOnlyAChangedList)
{
    OKMStandInFolder standIn;
    standIn.WriteList(kFirstList);
    OKMAccessor accessor(&standIn.Config());
    EXPECT_TRUE(accessor.Refresh());
    EXPECT_EQ(Records(accessor), kFirstRecords);
    EXPECT_EQ(standIn.CallCount(), 2u);  // two calls per fetch

    // Unchanged: fetched, not parsed again, so what was removed stays away.
    accessor.RemoveSpecifiers(SpecifierKindInstalledProducts);
    // False means that nothing new was parsed, not that the fetch failed: the call count below has
    // gone up by two. Had the list been parsed again, both records would be back.
    EXPECT_FALSE(accessor.Refresh());
    EXPECT_EQ(Records(accessor), std::vector<std::string>());
    EXPECT_EQ(standIn.CallCount(), 4u);

    // One unit differs at the same length: parsed; records of other kinds stay.
    accessor.AddSpecifiers({SpecifierRecord("manifest-1", SpecifierKindExternalManifest)});
    // The first alpha in the list is the product's code, so the path keeps its spelling, as the
    // expected record shows. Five characters replace five, so a comparison of lengths alone would
    // miss the change.
    std::string changed = kFirstList;
    changed.replace(changed.find("alpha"), 5, "alphb");
    standIn.WriteList(changed);
    EXPECT_TRUE(accessor.Refresh());
    // The manifest record comes first because the refresh removes only the records of installed
    // products and puts the new ones behind those that remain.
    EXPECT_EQ(Records(accessor), (std::vector<std::string>{"manifest-1|2|-|", "alphb-1.0-en_US|4|-|C:\\Alpha\\alpha.exe",
                                                           "beta-2.5-de_DE|4|uwp|C:\\Beta\\beta.exe"}));
}

// A reload writes the new records over those of the list before: nothing of
// the earlier list may show through, whatever the two lists hold.
TEST(OKMAccessorTest, ReloadLeavesNothingOfTheListBefore)
{
    struct Case {
        const char* what;
        std::wstring list;
        // What Refresh must answer. False goes with an empty result here, because a changed list
        // that cannot be parsed still removes the records before it.
        bool parsed;
        std::vector<std::string> records;
    };
    // The cases leave out what alpha and beta had set. For delta, a version 1.0, a language or a
    // path in the result could only come from the old records. A product without a code stays as
    // an empty record in its place, so e is the second record and not the first. The last list
    // exceeds the nesting limit by its root element.
    const Case cases[] = {
        {"fewer products", ListOf(Element(L"KVTCode", L"gamma") + Element(L"VorlexVersion", L"3")), true,
         {"gamma-3|4|-|"}},
        {"a product without its version, language, path and mark",
         ListOf(Element(L"KVTCode", L"delta")) , true, {"delta|4|-|"}},
        {"a product without a code first",
         L"<ProductsInfo><ProductInfo>" + Element(L"VorlexVersion", L"9") + Element(L"LaunchString", L"C:\\x.exe") +
             L"</ProductInfo><ProductInfo>" + Element(L"KVTCode", L"e") + L"</ProductInfo></ProductsInfo>",
         true, {"|4|-|", "e|4|-|"}},
        {"more products",
         L"<ProductsInfo>" + std::wstring(L"<ProductInfo><KVTCode>f</KVTCode></ProductInfo>") +
             L"<ProductInfo><KVTCode>g</KVTCode></ProductInfo><ProductInfo><KVTCode>h</KVTCode></ProductInfo>"
             L"</ProductsInfo>",
         true, {"f|4|-|", "g|4|-|", "h|4|-|"}},
        {"a list that does not parse", L"<ProductsInfo><ProductInfo>", false, {}},
        {"a list nested too deep", L"<ProductsInfo>" + Nested(kProductsNestingLimit) + L"</ProductsInfo>", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new source for each case, so that each list replaces the same two records and is
        // compared with the same snapshot.
        SourceAfterFirstList source;
        source.standIn.WriteListUnits(c.list);
        EXPECT_EQ(source.accessor.Refresh(), c.parsed);
        EXPECT_EQ(Records(source.accessor), c.records);
    }
}

// The non-virtual form takes the same steps as Refresh.
TEST(OKMAccessorTest, BothRefreshFormsAnswerAlike)
{
    // Each form gets its own folder and accessor, so the call count starts at zero and no snapshot
    // carries over from the other form.
    for (const bool nonVirtual : {false, true}) {
        SCOPED_TRACE(nonVirtual ? "RefreshIfChanged" : "Refresh");
        OKMStandInFolder standIn;
        standIn.WriteList(kFirstList);
        OKMAccessor accessor(&standIn.Config());
        // Choosing the form in one place keeps the steps below identical for both.
        const auto refresh = [&] { return nonVirtual ? accessor.RefreshIfChanged() : accessor.Refresh(); };
        EXPECT_TRUE(refresh());
        EXPECT_EQ(Records(accessor), kFirstRecords);
        EXPECT_FALSE(refresh());
        // Two refreshes at two calls each: the unchanged one fetches as well, and neither form
        // makes a call of its own on top.
        EXPECT_EQ(standIn.CallCount(), 4u);
        standIn.WriteList(ProductsListText({{"other", "1", "C:\\other.exe"}}));
        // With every call throwing, the changed list cannot be fetched. The exceptions must not
        // leave the refresh, and the old records must stay.
        standIn.WriteFaults("every throw");
        EXPECT_FALSE(refresh());
        EXPECT_EQ(Records(accessor), kFirstRecords);
        standIn.WriteFaults("");
        // True although the list was not written again: the failed fetch did not move the
        // snapshot, so the list still counts as changed.
        EXPECT_TRUE(refresh());
        EXPECT_EQ(Records(accessor), std::vector<std::string>{"other-1-en_US|4|-|C:\\other.exe"});
    }
}

// The first buffer holds 1024 units, so this list can be read only after the buffer has grown to
// the need that the first call reports.
TEST(OKMAccessorTest, ReadsAListLongerThanTheFirstBuffer)
{
    std::vector<ProductFields> products;
    std::vector<std::string> expected;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "app" + std::to_string(i);
        products.push_back({name, "1." + std::to_string(i), "C:\\" + name + ".exe"});
        expected.push_back(name + "-1." + std::to_string(i) + "-en_US|4|-|C:\\" + name + ".exe");
    }
    const std::string list = ProductsListText(products);
    // The list is plain ASCII, so its size in bytes is also its number of UTF-16 units. If it were
    // short, the test would pass without showing anything about growth.
    ASSERT_GT(list.size(), 1024u * 20);
    OKMStandInFolder standIn;
    standIn.WriteList(list);
    OKMAccessor accessor(&standIn.Config());
    EXPECT_TRUE(accessor.Refresh());
    EXPECT_EQ(Records(accessor), expected);
    // The second call is offered the whole grown buffer.
    EXPECT_EQ(standIn.LengthSeen(2), static_cast<uint32_t>(static_cast<double>(list.size() + 1) * 1.25));
}

TEST(OKMAccessorTest, AFailedFetchKeepsRecordsAndSnapshot)
{
    struct Case {
        const char* what;
        // One fault per line: the number of the call, what happens to it, and a value where the
        // fault takes one. A call can have several lines, such as a result and a length.
        std::string faults;  // the next fetch starts with call 3
    };
    // Result 138 with a length makes the fetch grow its buffer to 1.25 times that length, cut to
    // whole units. For 26843547 this is 33554433, one unit above the limit of 33554432. In the
    // case that keeps growing, calls 3 to 7 are all that the fetch makes, and the list is too long
    // for each of them.
    const Case cases[] = {
        {"a need of 0xFFFFFFFF", "3 result 138\n3 length 4294967295"},
        {"a need of 0xCCCCCCCD", "3 result 138\n3 length 3435973837"},
        {"a failing second call", "4 result 87"},
        {"a throwing first call and a failing second", "3 throw\n4 result 87"},
        {"a throwing second call", "4 throw"},
        {"a need beyond the limit at the call after the first", "4 result 138\n4 length 26843547"},
        {"a list that outgrows every buffer between the calls", "4 grow 1000\n5 grow 3000\n6 grow 9000\n7 grow 27000"},
        {"a success reporting more than the buffer holds", "4 length 100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SourceAfterFirstList source;
        OKMStandInFolder& standIn = source.standIn;
        OKMAccessor& accessor = source.accessor;
        // Another list lies ready while the fetch fails, so a text wrongly accepted would show up
        // as the record of other.
        standIn.WriteList(ProductsListText({{"other", "1", "C:\\other.exe"}}));
        standIn.WriteFaults(c.faults);
        EXPECT_FALSE(accessor.Refresh());
        EXPECT_EQ(Records(accessor), kFirstRecords);
        // The snapshot stayed: the first list again is no change.
        standIn.WriteList(kFirstList);
        standIn.WriteFaults("");
        // If the failed fetch had saved its text as the snapshot, the first list would now count
        // as a change and this would be true.
        EXPECT_FALSE(accessor.Refresh());
        EXPECT_EQ(Records(accessor), kFirstRecords);
    }
}

// Blanks follow the root element in the fetched text. They are white space, which the parser
// accepts there, so the records come out as from a terminated list.
TEST(OKMAccessorTest, ListWithoutTerminatorIsReadWithinTheBuffer)
{
    OKMStandInFolder standIn;
    standIn.WriteList(kFirstList);
    // Calls 1 and 2 belong to the first refresh, 3 and 4 to the second. Result 5 is a failure that
    // does not ask for growth, so call 4 is offered the buffer that the first refresh had grown.
    standIn.WriteFaults("2 no-nul\n3 result 5\n3 length 1024\n4 no-nul");
    OKMAccessor accessor(&standIn.Config());
    // Told the whole grown buffer, the library fills it with the list and
    // blanks.
    EXPECT_TRUE(accessor.Refresh());
    EXPECT_EQ(Records(accessor), kFirstRecords);
    // Whole-number arithmetic cuts the fraction as the growth does: a need of 1001 units, for
    // example, would give 5005 / 4 = 1251.
    EXPECT_EQ(standIn.LengthSeen(2), (kFirstList.size() + 1) * 5 / 4);
    // The same after a first answer that left a length beyond the buffer: a
    // shorter list fills the buffer it had.
    standIn.WriteList(ProductsListText({{"other", "1", "C:\\other.exe"}}));
    EXPECT_TRUE(accessor.Refresh());
    EXPECT_EQ(Records(accessor), std::vector<std::string>{"other-1-en_US|4|-|C:\\other.exe"});
    EXPECT_EQ(standIn.LengthSeen(4), (kFirstList.size() + 1) * 5 / 4);
}

// Unlike a failed fetch, these fetches succeed and the text differs, so the old records go and the
// snapshot moves to the unreadable list. That is what keeps such a list from being parsed at each
// refresh.
TEST(OKMAccessorTest, UnreadableListsLeaveNoRecordsAndAreNotParsedAgain)
{
    struct Case {
        const char* what;
        std::wstring units;
    };
    // These lists are written as UTF-16 units, so the byte-order mark reaches the accessor as a
    // unit of the text and is not used up on the way.
    const Case cases[] = {
        {"no root", L"<Other/>"},
        {"a byte-order mark", L"\uFEFF" + UTF8ToWide(kFirstList)},
        {"nesting 100,000 deep", L"<ProductsInfo>" + Nested(100000) + L"</ProductsInfo>"},
        {"a parse error", L"<ProductsInfo><ProductInfo>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SourceAfterFirstList source;
        OKMStandInFolder& standIn = source.standIn;
        OKMAccessor& accessor = source.accessor;
        standIn.WriteListUnits(c.units);
        // The answer is the same as for an unchanged list or a failed fetch; only the records, now
        // gone, tell the cases apart.
        EXPECT_FALSE(accessor.Refresh());
        EXPECT_EQ(Records(accessor), std::vector<std::string>());
        // Unchanged: not parsed again, so a record added meanwhile stays.
        accessor.AddSpecifiers({SpecifierRecord("added-1", SpecifierKindInstalledProducts)});
        EXPECT_FALSE(accessor.Refresh());
        EXPECT_EQ(Records(accessor), std::vector<std::string>{"added-1|4|-|"});
        // A readable list again replaces them.
        standIn.WriteList(kFirstList);
        EXPECT_TRUE(accessor.Refresh());
        EXPECT_EQ(Records(accessor), kFirstRecords);
    }
}

// The list must be written as units, because valid UTF-8 has no form for half a pair. The high
// half before markup and the low half before a dot each become one U+FFFD, the bytes EF BF BD, and
// the characters around them stay.
TEST(OKMAccessorTest, UnpairedSurrogatesFromTheLibrary)
{
    OKMStandInFolder standIn;
    standIn.WriteListUnits(ListOf(L"<KVTCode>a\xDBFF</KVTCode><LaunchString>C:\\\xDC00.exe</LaunchString>"));
    OKMAccessor accessor(&standIn.Config());
    EXPECT_TRUE(accessor.Refresh());
    EXPECT_EQ(Records(accessor), std::vector<std::string>{"a\xEF\xBF\xBD|4|-|C:\\\xEF\xBF\xBD.exe"});
}

TEST(OKMAccessorTest, WithoutAWorkingLibraryStaysEmpty)
{
    struct Case {
        const char* what;
        // Which library goes into the folder; the first case puts none there.
        std::wstring standIn;
        std::string faults;
    };
    const Case cases[] = {
        {"no library", L"", ""},
        {"no entry point", L"okm-no-entry\\OKM.dll", ""},
        {"every call throws", L"OKM.dll", "every throw"},
        {"every call fails", L"OKM.dll", "every result 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A module of this name that was still loaded could stand in for the one a case does
        // without. From the second case on, this also shows that the accessor of the case before
        // has released its library.
        ASSERT_EQ(::GetModuleHandleW(L"OKM.dll"), nullptr);
        OKMStandInFolder standIn(L"", c.standIn);
        standIn.WriteList(kFirstList);
        standIn.WriteFaults(c.faults);
        OKMAccessor accessor(&standIn.Config());
        // The second round shows that a first failure leaves nothing behind that would change the
        // answer or the records.
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(accessor.Refresh());
            EXPECT_EQ(Records(accessor), std::vector<std::string>());
        }
    }
}

// Groups are not offered by this source: the call answers false and must leave the caller's map
// alone. The change flag follows from fetching and parsing, so resetting it by hand has no effect.
TEST(OKMAccessorTest, HasNoGroupsAndNothingToReset)
{
    OKMStandInFolder standIn;
    standIn.WriteList(kFirstList);
    OKMAccessor accessor(&standIn.Config());
    SpecifierGroups groups = {{"rl/60", {"app-1"}}};
    EXPECT_FALSE(accessor.GetGroups(groups));
    EXPECT_EQ(groups, (SpecifierGroups{{"rl/60", {"app-1"}}}));
    EXPECT_TRUE(accessor.HasChanged());  // nothing fetched or parsed yet
    accessor.ResetChanged();
    EXPECT_TRUE(accessor.HasChanged());
    // Only this clears the change: the list has been fetched and parsed, and it now matches the
    // snapshot.
    EXPECT_TRUE(accessor.Refresh());
    EXPECT_FALSE(accessor.HasChanged());
    EXPECT_EQ(standIn.CallCount(), 2u);  // the change test itself fetches nothing
}

// An unchanged refresh beside the work it cannot avoid: one fetch of two
// library calls and one comparison of the texts.
// Figures, not checks: run with --gtest_also_run_disabled_tests --gtest_filter=*Benchmark*.
TEST(DISABLED_OKMAccessorBenchmark, UnchangedRefreshOf1000Records)
{
    std::vector<ProductFields> products;
    for (int i = 0; i < 1000; ++i)
        products.push_back({"app" + std::to_string(i), "1." + std::to_string(i),
                            "C:\\Programs\\App " + std::to_string(i) + "\\app.exe"});
    const std::string list = ProductsListText(products);
    OKMStandInFolder standIn;
    standIn.WriteList(list);
    OKMAccessor accessor(&standIn.Config());
    // The first refresh parses the list and saves the snapshot, so the timed ones below find it
    // unchanged.
    ASSERT_TRUE(accessor.Refresh());
    std::vector<SpecifierRecord> records;
    ASSERT_TRUE(accessor.GetSpecifiers(records));
    ASSERT_EQ(records.size(), 1000u);

    // The entry point is taken from the module that the accessor has loaded, so it can be called
    // only while the accessor lives.
    auto* entry = GetEntryPoint<OKMGetInstalledProductsListFunction>(::GetModuleHandleW(standIn.LibraryPath().c_str()),
                                                                     kOKMGetInstalledProductsListName);
    ASSERT_NE(entry, nullptr);
    // A quarter more than the list, and one unit: room for the text and its NUL, with no growth
    // inside the timed part.
    std::vector<wchar_t> buffer(list.size() * 5 / 4 + 1);
    const std::wstring snapshot = UTF8ToWide(list);
    const int calls = 500;
    const double refresh = tnfoundation::testing::NanosecondsPerCall(calls, [&] { accessor.Refresh(); });
    // Counting the differences uses the result of each comparison, so the compiler cannot drop it,
    // and the check below shows that the bare calls did deliver the list.
    int differ = 0;
    const double bare = tnfoundation::testing::NanosecondsPerCall(calls, [&] {
        // Starts at 0 each time, so the first call reports the need here and the second is told
        // that length. Kept across rounds, it would already hold a length at the first call.
        uint32_t length = 0;
        entry(false, buffer.data(), &length);
        entry(false, buffer.data(), &length);
        differ += std::wcscmp(buffer.data(), snapshot.c_str()) != 0;
    });
    EXPECT_EQ(differ, 0);
    // 2 calls for the first refresh, then 2 per timed refresh and 2 per bare round: 2 + 4 x 500 =
    // 2002. Extra calls by either side would show here and make the ratio meaningless.
    EXPECT_EQ(standIn.CallCount(), 2u + 4u * calls);
    std::printf("list of 1000 products, %zu UTF-16 units\n", list.size());
    std::printf("unchanged Refresh                  %10.0f ns\n", refresh);
    std::printf("two library calls and one compare  %10.0f ns\n", bare);
    std::printf("ratio                              %10.2f\n", refresh / bare);
}
