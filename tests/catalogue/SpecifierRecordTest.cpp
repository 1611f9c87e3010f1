#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/SpecifierRecord.h"

using namespace std::string_literals;

namespace {

SpecifierRecord Make(const std::string& name, const std::string& version, const std::string& locale,
                     const std::string& group, int kind = SpecifierKindConfigDatabase)
{
    SpecifierRecord record(kind);
    record.name = name;
    record.version = version;
    record.locale = locale;
    record.group = group;
    return record;
}

void ExpectParts(const SpecifierRecord& r, const std::string& name, const std::string& version,
                 const std::string& locale, const std::string& group)
{
    EXPECT_EQ(r.name, name);
    EXPECT_EQ(r.version, version);
    EXPECT_EQ(r.locale, locale);
    EXPECT_EQ(r.group, group);
}

void ExpectTriple(const VersionTriple& t, int32_t major, int32_t minor, int32_t patch)
{
    EXPECT_EQ(t.major, major);
    EXPECT_EQ(t.minor, minor);
    EXPECT_EQ(t.patch, patch);
}

}  // namespace

TEST(SpecifierKindTest, Values)
{
    EXPECT_EQ(SpecifierKindConfigDatabase, 1);
    EXPECT_EQ(SpecifierKindExternalManifest, 2);
    EXPECT_EQ(SpecifierKindRulePattern, 3);
    EXPECT_EQ(SpecifierKindInstalledProducts, 4);
    EXPECT_EQ(SpecifierKindNone, 2147483647);
}

TEST(SpecifierRecordTest, KindConstructorLeavesEverythingEmpty)
{
    const SpecifierRecord r(SpecifierKindInstalledProducts);
    ExpectParts(r, "", "", "", "");
    EXPECT_EQ(r.path, "");
    EXPECT_EQ(r.kind, SpecifierKindInstalledProducts);
    EXPECT_FALSE(r.isUWP);
    EXPECT_EQ(SpecifierRecord().kind, SpecifierKindConfigDatabase);
}

TEST(SpecifierRecordTest, ParsesSpecifierStrings)
{
    struct Case {
        std::string specifier;
        std::string name, version, locale, group;
        std::string text;  // ToString of the parsed record
    };
    const Case cases[] = {
        {"app-1.2.3-en_US-rl/60", "app", "1.2.3", "en_US", "rl/60", "app-1.2.3-en_US-rl/60"},
        {"app", "app", "", "", "", "app"},
        {"app-1.2", "app", "1.2", "", "", "app-1.2"},
        {"app-1.2-en_US", "app", "1.2", "en_US", "", "app-1.2-en_US"},
        {"a-b-c-d-e", "", "", "", "", ""},            // five pieces assign nothing
        {"a-b-c-d-e-f", "", "", "", "", ""},
        {"", "", "", "", "", ""},                     // no piece
        {"---", "", "", "", "", ""},
        {"-app--1-", "app", "1", "", "", "app-1"},    // empty pieces dropped
        {"app--en_US", "app", "en_US", "", "", "app-en_US"},  // parts shift left
        {"App-1", "App", "1", "", "", "App-1"},       // no case folding
        {" app - 1 ", " app ", " 1 ", "", "", " app - 1 "},  // no trimming
        {"app\0-1"s, "app", "", "", "", "app"},       // the text ends at a NUL
        {"\xC3\xA9t\xC3\xA9-2", "\xC3\xA9t\xC3\xA9", "2", "", "", "\xC3\xA9t\xC3\xA9-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("specifier '" + c.specifier + "'");
        for (int kind : {1, 2, 3, 4}) {
            const SpecifierRecord r(c.specifier, kind);
            ExpectParts(r, c.name, c.version, c.locale, c.group);
            EXPECT_EQ(r.path, "");
            EXPECT_EQ(r.kind, kind);
            EXPECT_FALSE(r.isUWP);
            EXPECT_EQ(r.ToString(), c.text);
        }
    }
}

TEST(SpecifierRecordTest, ResetStartsAfresh)
{
    SpecifierRecord r("old-9-de_DE-rl/50", SpecifierKindInstalledProducts);
    r.path = "C:\\old.exe";
    r.isUWP = true;
    r.Reset("app-1.2", SpecifierKindRulePattern);
    ExpectParts(r, "app", "1.2", "", "");
    EXPECT_EQ(r.path, "");
    EXPECT_FALSE(r.isUWP);
    EXPECT_EQ(r.kind, SpecifierKindRulePattern);

    // A specifier of five pieces still empties the record and stores the kind.
    r.Reset("a-b-c-d-e", SpecifierKindExternalManifest);
    ExpectParts(r, "", "", "", "");
    EXPECT_EQ(r.kind, SpecifierKindExternalManifest);
}

// The rules' patterns are re-aimed at every request for the life of the
// instance: one long request must not leave its memory in them.
TEST(SpecifierRecordTest, ResetGivesBackWhatALongerSpecifierTook)
{
    const std::string longPart(100000, 'x');
    SpecifierRecord r(longPart + "-" + longPart + "-" + longPart + "-" + longPart, SpecifierKindRulePattern);
    r.path = longPart;
    r.Reset("app-1.2-en_US-rl/60", SpecifierKindRulePattern);
    ExpectParts(r, "app", "1.2", "en_US", "rl/60");
    for (const std::string* part : {&r.name, &r.version, &r.locale, &r.group, &r.path})
        EXPECT_LT(part->capacity(), 1000u);
}

TEST(SpecifierRecordTest, ToStringStopsAtTheFirstEmptyPart)
{
    struct Case {
        SpecifierRecord record;
        std::string text;
    };
    const Case cases[] = {
        {Make("app", "", "en_US", ""), "app"},
        {Make("app", "1", "", "rl/60"), "app-1"},
        {Make("", "1.0", "en_US", "rl/60"), ""},
        {Make("app", "1.0", "en_US", "rl/60"), "app-1.0-en_US-rl/60"},
        {Make("a-b", "1", "", ""), "a-b-1"},  // a filled part may hold "-": no round trip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.record.ToString(), c.text);
    }
    // The path never takes part.
    SpecifierRecord withPath("app-1", 1);
    withPath.path = "C:\\app.exe";
    EXPECT_EQ(withPath.ToString(), "app-1");
}

TEST(SpecifierRecordTest, CopiesAllSevenFields)
{
    SpecifierRecord r("app-1.2-en_US-rl/60", SpecifierKindInstalledProducts);
    r.path = "C:\\app.exe";
    r.isUWP = true;
    const SpecifierRecord copy(r);
    SpecifierRecord assigned;
    assigned = r;
    for (const SpecifierRecord* c : {&copy, static_cast<const SpecifierRecord*>(&assigned)}) {
        ExpectParts(*c, "app", "1.2", "en_US", "rl/60");
        EXPECT_EQ(c->path, "C:\\app.exe");
        EXPECT_EQ(c->kind, SpecifierKindInstalledProducts);
        EXPECT_TRUE(c->isUWP);
    }
    SpecifierRecord& self = r;
    r = self;
    ExpectParts(r, "app", "1.2", "en_US", "rl/60");
    EXPECT_EQ(r.path, "C:\\app.exe");
}

TEST(ParseIntTest, ReadsWholeTextsOnly)
{
    struct Case {
        std::string text;
        bool ok;
        int32_t value;  // when ok
    };
    const Case cases[] = {
        {"0", true, 0},
        {"7", true, 7},
        {"010", true, 8},            // leading 0: octal
        {"0x1F", true, 31},          // 0x: hexadecimal
        {"0X1f", true, 31},
        {" 7", true, 7},             // leading white space is skipped
        {"\t\n7", true, 7},
        {"+5", true, 5},
        {"-5", true, -5},
        {"-0x10", true, -16},
        {"-010", true, -8},
        {"00", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", true, 2147483647},     // beyond the range: the nearest bound
        {"99999999999", true, 2147483647},
        {"-2147483649", true, INT32_MIN},
        {"-99999999999", true, INT32_MIN},
        {"0x7FFFFFFF", true, 2147483647},
        {"0x80000000", true, 2147483647},
        {"0xFFFFFFFF", true, 2147483647},
        {"017777777777", true, 2147483647},
        {"020000000000", true, 2147483647},
        {"", false, 0},
        {"08", false, 0},            // 8 is no octal digit
        {"09", false, 0},
        {"1a", false, 0},
        {"1 ", false, 0},            // trailing white space is not read
        {"0x", false, 0},            // a prefix without digits
        {"0X", false, 0},
        {"-0x", false, 0},
        {"0xg", false, 0},
        {"0b1", false, 0},
        {"x1", false, 0},
        {"a", false, 0},
        {"-", false, 0},
        {"+", false, 0},
        {" ", false, 0},
        {"1.0", false, 0},
        {"1\0"s, false, 0},          // an embedded NUL is a byte not read
        {"\xC2\xA0" "5", false, 0},  // no-break space is no white space
        {"latest", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text '" + c.text + "'");
        int32_t out = 12345;
        EXPECT_EQ(ParseInt(c.text, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.value : 12345);  // a failure leaves out untouched
    }
}

TEST(ParseVersionTest, ReadsUpToThreeParts)
{
    struct Case {
        std::string text;
        bool wildcard;
        int32_t major, minor, patch;
    };
    const Case cases[] = {
        {"1.2.3", false, 1, 2, 3},
        {"1.2.3", true, 1, 2, 3},
        {"1.x.3", false, 1, 0, 3},
        {"1.x.3", true, 1, -1, 3},
        {"1..2", false, 1, 2, 0},     // empty pieces dropped
        {"1..2", true, 1, 2, -1},
        {".1", false, 1, 0, 0},
        {"1.2.3.4", false, 1, 2, 3},  // later pieces ignored
        {"1.2.3.x", true, 1, 2, 3},
        {"", true, -1, -1, -1},
        {"", false, 0, 0, 0},
        {"...", true, -1, -1, -1},
        {"1", false, 1, 0, 0},
        {"1", true, 1, -1, -1},
        {"1.2", true, 1, 2, -1},
        {"010", false, 8, 0, 0},
        {"08", false, 0, 0, 0},       // major keeps its default
        {"08", true, -1, -1, -1},
        {"0x10.1", false, 16, 1, 0},
        {"99999999999", false, 2147483647, 0, 0},
        {"-1.-1.5", false, -1, -1, 5},
        {"latest", false, 0, 0, 0},
        {"latest", true, -1, -1, -1},
        {"1 .2", false, 0, 2, 0},     // '1 ' is not read whole
        {" 1. 2", false, 1, 2, 0},
        // Pieces are read where they stand, each ending at a '.' or the end.
        {"0x.1", false, 0, 1, 0},     // a prefix without digits before a '.'
        {" .1", true, -1, 1, -1},     // white space alone is no number
        {"+.-.7", true, -1, -1, 7},
        {"1\0.2"s, false, 1, 0, 0},   // the text ends at its first NUL
        {"0x1F.0X1f.-0x10", false, 31, 31, -16},
        {std::string(300, '9') + ".1", false, 2147483647, 1, 0},
        {"1.2.3" + std::string(300, '.') + "4", false, 1, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("version '" + c.text + "'" + (c.wildcard ? " wildcard" : ""));
        ExpectTriple(ParseVersion(c.text, c.wildcard), c.major, c.minor, c.patch);
    }
}

TEST(ParseVersionTest, RecordTripleFollowsTheKind)
{
    ExpectTriple(SpecifierRecord("app-1", SpecifierKindRulePattern).Triple(), 1, -1, -1);
    for (int kind : {1, 2, 4})
        ExpectTriple(SpecifierRecord("app-1", kind).Triple(), 1, 0, 0);
}

TEST(TokenizeTest, SplitsIntoNonEmptyRuns)
{
    struct Case {
        std::string text;
        std::string delimiters;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a-b", "-", {"a", "b"}},
        {"--a---b--", "-", {"a", "b"}},
        {"", "-", {}},
        {"---", "-", {}},
        {"abc", "-", {"abc"}},
        {"a.b-c", ".-", {"a", "b", "c"}},
        {"abc", "", {"abc"}},
        {"a-b\0-c"s, "-", {"a", "b"}},  // the text ends at a NUL
        {"/a//b/c/d/e/f/", "/", {"a", "b", "c", "d", "e", "f"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text '" + c.text + "'");
        std::vector<std::string> pieces = {"left", "over"};
        Tokenize(c.text, pieces, c.delimiters);
        EXPECT_EQ(pieces, c.pieces);
    }
}

// The output is cleared before the input is read: input that lies in the
// output must have been copied, or the first piece written over it cuts it.
TEST(TokenizeTest, ReadsInputThatLiesInTheOutput)
{
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        void (*tokenize)(std::vector<std::string>& pieces);
        std::vector<std::string> result;
    };
    const Case cases[] = {
        {"the text", {"a-b-c"}, [](std::vector<std::string>& p) { Tokenize(p[0], p, "-"); }, {"a", "b", "c"}},
        {"the delimiters", {"-", "a-b-c"}, [](std::vector<std::string>& p) { Tokenize(p[1], p, p[0]); },
         {"a", "b", "c"}},
        {"a long text", {std::string(40, 'x') + "-y"}, [](std::vector<std::string>& p) { Tokenize(p[0], p, "-"); },
         {std::string(40, 'x'), "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> pieces = c.pieces;
        c.tokenize(pieces);
        EXPECT_EQ(pieces, c.result);
    }
}

TEST(SpecifierRecordTest, Equality)
{
    struct Case {
        SpecifierRecord a, b;
        bool equal;
    };
    SpecifierRecord otherPath("app-1", SpecifierKindInstalledProducts);
    otherPath.path = "C:\\other.exe";
    otherPath.isUWP = true;
    const Case cases[] = {
        {{"app-1.2.3", 3}, {"app-1.2.3", 1}, true},
        {{"app-1.2", 3}, {"app-1.2", 1}, false},  // the pattern's patch is -1, the record's 0
        {{"app-1.2", 1}, {"app-1.2", 3}, false},
        {{"app-1.2", 3}, {"app-1.2", 3}, true},
        {{"app-1.2", 1}, {"app-1.2.0", 1}, true},
        {{"app-1", 1}, otherPath, true},          // path, kind and isUWP are ignored
        {{"app-1.2.3-en_US", 3}, {"app-1.2.3", 1}, false},
        {{"app-1.2.3-en_US-rl/60", 3}, {"app-1.2.3-en_US-rl/50", 1}, false},
        {{"app-1.2.3-en_US-rl/60", 3}, {"app-1.2.3-en_US-rl/60", 1}, true},
        {{"App-1", 1}, {"app-1", 1}, false},
        {{"app-x", 1}, {"app", 1}, true},         // both (0, 0, 0)
        {{"app-1", 3}, Make("app", "1.-1.-1", "", ""), true},  // a '-1' piece equals a wildcard
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.ToString() + " (kind " + std::to_string(c.a.kind) + ") == " + c.b.ToString()
                     + " (kind " + std::to_string(c.b.kind) + ")");
        EXPECT_EQ(c.a == c.b, c.equal);
    }
}

TEST(SpecifierRecordTest, Ordering)
{
    struct Case {
        SpecifierRecord a, b;
        bool less;
    };
    const Case cases[] = {
        {{"app-2", 1}, {"app-10", 1}, true},     // versions order as numbers
        {{"app-10", 1}, {"app-2", 1}, false},
        {{"app-1.9", 1}, {"app-2.0", 1}, true},  // major first
        {{"app-1.2.9", 1}, {"app-1.3", 1}, true},
        {{"app-9", 1}, {"apple-1", 1}, true},    // a proper prefix first
        {{"b", 1}, {"a-9", 1}, false},           // the name decides before the version
        {{"Z", 1}, {"a", 1}, true},              // byte order, no case folding
        {{"z", 1}, {"\xC3\xA9", 1}, true},       // bytes compare unsigned
        {Make("app", "-1", "", ""), {"app", 1}, true},  // signed versions
        {{"app-1", 3}, {"app-1", 1}, true},      // (1, -1, -1) before (1, 0, 0)
        {{"app-1-de_DE", 1}, {"app-1-en_US", 1}, true},
        {{"app-2-de_DE", 1}, {"app-1-en_US", 1}, false},
        {{"app-1-en_US-rl/50", 1}, {"app-1-en_US-rl/60", 1}, true},
        {{"app-1-en_US", 1}, {"app-1-en_US-rl/60", 1}, true},
        {{"app-1", 1}, {"app-1.0.0", 1}, false},  // equivalent both ways
        {{"app-1.0.0", 1}, {"app-1", 1}, false},
        {{"app-x", 1}, {"app", 1}, false},
        {{"app", 1}, {"app-x", 1}, false},
        {{"app-1", 1}, {"app-1", 4}, false},      // kind only through the triple
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.ToString() + " (kind " + std::to_string(c.a.kind) + ") < " + c.b.ToString()
                     + " (kind " + std::to_string(c.b.kind) + ")");
        EXPECT_EQ(c.a < c.b, c.less);
    }
}

TEST(SpecifierRecordTest, OrderingSortsAList)
{
    std::vector<SpecifierRecord> records = {
        {"app-10.1", 1}, {"app-2.0.0-fr_FR", 1}, {"app-2.0.0-en_US", 1}, {"app-1.0.0-en_US", 1},
        {"apple", 1},    {"app-2", 1},           {"ab-9", 1},
    };
    std::stable_sort(records.begin(), records.end());
    std::vector<std::string> texts;
    for (const SpecifierRecord& r : records)
        texts.push_back(r.ToString());
    // 'app-2' (2, 0, 0) and no locale sorts before the 2.0.0 records with one.
    const std::vector<std::string> expected = {"ab-9", "app-1.0.0-en_US", "app-2", "app-2.0.0-en_US",
                                               "app-2.0.0-fr_FR", "app-10.1", "apple"};
    EXPECT_EQ(texts, expected);
}

TEST(FindGroupTest, FindsTheFirstGroupThatListsTheRecord)
{
    const SpecifierGroups groups = {
        {"rl/70", {"app-1.0-en_US", "tool-2"}},
        {"rl/60", {"app-1.0-en_US-xx", "other-1"}},  // the entry's group part is not looked at
        {"rl/50", {"app-1.0"}},
        {"rl/55", {"a-b-c-d-e"}},                    // five pieces: an entry of empty parts
        {"rl/40", {}},
    };
    struct Case {
        SpecifierRecord record;
        std::string group;
    };
    const Case cases[] = {
        {{"app-1.0-en_US", 1}, "rl/60"},           // two groups list it: the first by name
        {{"app-1.0-en_US-rl/70", 1}, "rl/60"},      // the record's group is not looked at
        {{"app-1.0", 1}, "rl/50"},
        {{"app-1.0.0-en_US", 1}, ""},               // the version compares as text
        {{"app-1.0-de_DE", 1}, ""},
        {{"tool-2", 1}, "rl/70"},
        {{"Tool-2", 1}, ""},
        {{"missing", 1}, ""},
        {{"", 1}, "rl/55"},                         // empty parts meet the entry of empty parts
        {{"app", 1}, ""},
    };
    // One index serves every record of a reload: it must answer as
    // FindGroup does, whatever it was asked before.
    const GroupIndex index(groups);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.ToString());
        EXPECT_EQ(FindGroup(groups, c.record), c.group);
        EXPECT_EQ(index.Find(c.record), c.group);
    }
    EXPECT_EQ(FindGroup(SpecifierGroups(), SpecifierRecord("app-1.0", 1)), "");
    EXPECT_EQ(GroupIndex(SpecifierGroups()).Find(SpecifierRecord("", 1)), "");
}

TEST(FileNameFromPathTest, TakesTheTextAfterTheLastBackslash)
{
    struct Case {
        std::string path, name;
    };
    const Case cases[] = {
        {"dir\\sub\\app.exe", "app.exe"},
        {"app.exe", "app.exe"},
        {"dir\\sub\\", ""},
        {"", ""},
        {"\\", ""},
        {"C:/dir/app.exe", "C:/dir/app.exe"},  // only backslashes separate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileNameFromPath(c.path), c.name);
    }
}
