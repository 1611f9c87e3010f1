/*
 * Checks how a stream of XML becomes a SpecifierRecord, or a null pointer when the manifest is
 * refused, and tests two helper functions, ReadStreamContents and GetNodeText, on their own. Small
 * builders glue manifest texts from fragments; ParseText wraps a text in a string stream, and
 * ParseStream runs a fresh 1.0 parser on a stream and takes ownership of the result. Two tables
 * drive most of the cases: accepted texts with their expected fields, and refused texts. Custom
 * stream buffers and temporary files cover what a string stream cannot show, such as failing
 * reads, missing seek support and text-mode line ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "controller/TarnelSpecifierManifestParser.h"
#include "support/TemporaryFolder.h"

using namespace std::string_literals;
using sorvic::tarnel::impl::GetNodeText;
using sorvic::tarnel::impl::ITarnelSpecifierManifestParser;
using sorvic::tarnel::impl::kManifestNestingLimit;
using sorvic::tarnel::impl::ReadStreamContents;
using sorvic::tarnel::impl::TarnelSpecifierManifestParser1_0;
using tnfoundation::testing::TemporaryFolder;

namespace {

// Holds just the three elements a manifest cannot do without. Cases append optional or duplicate
// elements to it, so a change of these values also changes the expected fields in the tables
// below.
const std::string kMinimalBody = "<Name>app</Name><Version>1.2</Version><Path>C:\\App\\app.exe</Path>";

// The rootAttributes argument replaces the default instead of adding to it: passing "" gives a
// root without Version, and a case that wants an extra attribute has to repeat Version="1.0"
// itself.
std::string Manifest(const std::string& body, const std::string& rootAttributes = "Version=\"1.0\"")
{
    return "<SpecifierManifest " + rootAttributes + ">" + body + "</SpecifierManifest>";
}

// Parse hands back a raw pointer that the caller owns, so it is wrapped at once. The parser lives
// for one call only, which keeps one case from influencing the next; reuse of a parser is tested
// separately in ThroughTheInterface.
std::unique_ptr<SpecifierRecord> ParseStream(std::istream& stream)
{
    TarnelSpecifierManifestParser1_0 parser;
    return std::unique_ptr<SpecifierRecord>(parser.Parse(stream));
}

// A string stream can seek and does not translate line ends, so the parser sees exactly the bytes
// of the text, carriage returns included.
std::unique_ptr<SpecifierRecord> ParseText(const std::string& text)
{
    std::istringstream stream(text);
    return ParseStream(stream);
}

// Valid manifest padded with trailing white space to exactly size bytes.
std::string ManifestOfSize(size_t size)
{
    std::string text = Manifest(kMinimalBody);
    // White space after the root element is legal, so the padding changes the size and nothing
    // else. The size must be at least the length of the manifest, since resize would otherwise cut
    // off its end.
    text.resize(size, ' ');
    return text;
}

// Used to build texts whose raw and expanded lengths differ: 24 times "&amp;" is 120 bytes in the
// manifest but 24 bytes in the value.
std::string Repeat(const std::string& text, size_t times)
{
    std::string result;
    for (size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

// Wraps inner in the given number of x elements: Nested(2, "a") gives "<x><x>a</x></x>". All start
// tags come before all end tags, so a prefix of the result is a run of unclosed elements.
std::string Nested(size_t levels, const std::string& inner)
{
    std::string open, close;
    for (size_t i = 0; i < levels; ++i) {
        open += "<x>";
        close += "</x>";
    }
    return open + inner + close;
}

// Seeks over 100 bytes, but every read fails as a device error would.
class FailingReadBuffer : public std::streambuf
{
protected:
    pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode) override
    {
        // A position query arrives here as offset 0 from the current position, so that direction
        // must answer position_ unchanged. A seek to the end followed by such a query yields 100,
        // which makes the stream look like one with 100 readable bytes.
        position_ = (dir == std::ios::end ? 100 : dir == std::ios::cur ? position_ : 0) + off;
        return pos_type(position_);
    }
    pos_type seekpos(pos_type pos, std::ios::openmode) override
    {
        position_ = off_type(pos);
        return pos;
    }
    // The buffer has no get area, so the first read ends up here. std::istream catches the
    // exception and sets badbit; it rethrows only if the stream's exception mask asks for that,
    // which the test leaves at its default.
    int_type underflow() override { throw std::runtime_error("device error"); }

private:
    off_type position_ = 0;
};

// Holds a valid manifest but cannot seek, so its size cannot be told.
class UnseekableBuffer : public std::streambuf
{
public:
    // The get area points into text_, so it can be set only after the member has taken over the
    // string. Seeking is not overridden, and the std::streambuf default reports failure for it
    // with position -1.
    explicit UnseekableBuffer(std::string text) : text_(std::move(text))
    {
        setg(&text_[0], &text_[0], &text_[0] + text_.size());
    }

private:
    std::string text_;
};

// Writes the bytes to a new file of the folder; its path.
std::filesystem::path Written(const TemporaryFolder& folder, const std::wstring& name, const std::string& bytes)
{
    folder.WriteFile(name, bytes);
    return folder.Child(name);
}

}  // namespace

TEST(ManifestParserTest, AcceptsValidManifests)
{
    // The cases below are initialized by position and all members are strings, so a swapped order
    // of members or values would still compile and merely compare the wrong fields.
    struct Case {
        std::string title;
        std::string text;
        std::string name, version, path, locale, group;
    };
    // The UTF-8 byte order mark, which has to be the very first bytes of the text, ahead of the
    // XML declaration.
    const std::string bom = "\xEF\xBB\xBF";
    // An empty locale or group is expected both when the element is absent and when its value is
    // unusable, because optional elements never make the parse fail here. Lengths sit around the
    // limit of 1024 bytes: 1000 letters and 24 "&amp;" take 1120 bytes in the text but exactly
    // 1024 after expansion, so they pass. In the nesting case the root counts as a level itself,
    // so kManifestNestingLimit - 1 elements inside it just reach the limit.
    const Case cases[] = {
        {"minimal", Manifest(kMinimalBody), "app", "1.2", "C:\\App\\app.exe", "", ""},
        {"all five elements",
         Manifest("<Group>rl/60</Group><Locale>en_US</Locale>" + kMinimalBody),
         "app", "1.2", "C:\\App\\app.exe", "en_US", "rl/60"},
        {"children in another order",
         Manifest("<Path>p</Path><Locale>de_DE</Locale><Version>2</Version><Name>n</Name>"),
         "n", "2", "p", "de_DE", ""},
        {"byte order mark, declaration, comment, processing instruction and DOCTYPE skipped",
         bom + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c -->\n<!DOCTYPE m [ <!ENTITY e \"x\"> ]>\n"
             "<?pi data?>" + Manifest("<!-- inside -->" + kMinimalBody) + "<!-- after -->",
         "app", "1.2", "C:\\App\\app.exe", "", ""},
        {"other top-level elements before and after",
         "<Other Version=\"1.0\"><Name>no</Name></Other>" + Manifest(kMinimalBody) + "<More/>",
         "app", "1.2", "C:\\App\\app.exe", "", ""},
        {"of two children with one name the first counts",
         Manifest(kMinimalBody + "<Name>second</Name><Locale>a</Locale><Locale>b</Locale>"),
         "app", "1.2", "C:\\App\\app.exe", "a", ""},
        {"unknown attributes and elements change nothing",
         Manifest("<Extra a=\"1\"><Name>inner</Name></Extra>" + kMinimalBody + "<Tail/>",
                  "Other=\"x\" Version=\"1.0\" More='y'"),
         "app", "1.2", "C:\\App\\app.exe", "", ""},
        {"child elements inside a value are ignored",
         Manifest("<Name><b>bold</b>app</Name><Version>1.2</Version><Path>p</Path>"),
         "app", "1.2", "p", "", ""},
        {"white space around the text stays part of the value",
         Manifest("<Name>\n    app\n  </Name><Version> 1.2 </Version><Path>p</Path>"),
         "\n    app\n  ", " 1.2 ", "p", "", ""},
        {"a carriage return stays when the stream does not drop it",
         Manifest("<Name>\r\n app\r\n</Name><Version>1</Version><Path>p</Path>"),
         "\r\n app\r\n", "1", "p", "", ""},
        {"entity references expanded",
         Manifest("<Name>a&lt;b&gt;c&quot;d&apos;e</Name><Version>1</Version>"
                  "<Path>C:\\A&amp;B\\app.exe</Path><Locale>&#xE9;&#233;</Locale>"),
         "a<b>c\"d'e", "1", "C:\\A&B\\app.exe", "\xC3\xA9\xC3\xA9", ""},
        {"an unknown entity reference stays as it stands",
         Manifest("<Name>&nbsp;</Name><Version>1</Version><Path>p</Path>"),
         "&nbsp;", "1", "p", "", ""},
        {"a white-space-only optional element is empty",
         Manifest(kMinimalBody + "<Locale>  \n </Locale><Group/>"),
         "app", "1.2", "C:\\App\\app.exe", "", ""},
        {"a CDATA-only optional element is empty",
         Manifest(kMinimalBody + "<Locale><![CDATA[en_US]]></Locale>"),
         "app", "1.2", "C:\\App\\app.exe", "", ""},
        {"text after a CDATA section counts",
         Manifest("<Name><![CDATA[x]]>app</Name><Version>1</Version><Path>p</Path>"),
         "app", "1", "p", "", ""},
        {"the version text is not validated",
         Manifest("<Name>app</Name><Version>latest-1</Version><Path>p</Path>"),
         "app", "latest-1", "p", "", ""},
        {"mismatched end-tag names are accepted",
         "<SpecifierManifest Version=\"1.0\"><Name>app</Nmae><Version>1</Version><Path>p</Path></Other>",
         "app", "1", "p", "", ""},
        {"value bytes taken over unchanged",
         Manifest("<Name>\xC3\xA9t\xC3\xA9</Name><Version>1</Version><Path>\xFF\xFE</Path>"),
         "\xC3\xA9t\xC3\xA9", "1", "\xFF\xFE", "", ""},
        {"a locale of 1025 bytes is empty", Manifest(kMinimalBody + "<Locale>" + std::string(1025, 'l') + "</Locale>"),
         "app", "1.2", "C:\\App\\app.exe", "", ""},
        {"a locale of 1024 bytes is kept", Manifest(kMinimalBody + "<Locale>" + std::string(1024, 'l') + "</Locale>"),
         "app", "1.2", "C:\\App\\app.exe", std::string(1024, 'l'), ""},
        {"a group of 1025 bytes is empty", Manifest(kMinimalBody + "<Group>" + std::string(1025, 'g') + "</Group>"),
         "app", "1.2", "C:\\App\\app.exe", "", ""},
        {"a name of 1024 bytes is kept",
         Manifest("<Name>" + std::string(1024, 'n') + "</Name><Version>1</Version><Path>p</Path>"),
         std::string(1024, 'n'), "1", "p", "", ""},
        {"the limit counts bytes after expansion",
         Manifest("<Name>" + std::string(1000, 'n') + Repeat("&amp;", 24) + "</Name><Version>1</Version><Path>p</Path>"),
         std::string(1000, 'n') + std::string(24, '&'), "1", "p", "", ""},
        {"nesting up to the limit is accepted",
         Manifest(kMinimalBody + Nested(kManifestNestingLimit - 1, "")),
         "app", "1.2", "C:\\App\\app.exe", "", ""},
    };
    for (const Case& c : cases) {
        // Adds the title to any failure message in this pass; without it a failure would show only
        // the shared line of the loop.
        SCOPED_TRACE(c.title);
        const std::unique_ptr<SpecifierRecord> record = ParseText(c.text);
        // Must be an ASSERT, as the lines below dereference the record. It leaves the whole test,
        // so the cases after a refused one do not run.
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->name, c.name);
        EXPECT_EQ(record->version, c.version);
        EXPECT_EQ(record->path, c.path);
        EXPECT_EQ(record->locale, c.locale);
        EXPECT_EQ(record->group, c.group);
        // The kind and isUWP do not come from the manifest text: the same two values are expected
        // whatever the case contains.
        EXPECT_EQ(record->kind, SpecifierKindConfigDatabase);
        EXPECT_FALSE(record->isUWP);
    }
}

// The limit is exclusive: 1 MiB is 1048576 bytes, and one byte less is the largest manifest
// accepted.
TEST(ManifestParserTest, SizeLimit)
{
    EXPECT_NE(ParseText(ManifestOfSize(1048575)), nullptr);  // read
    EXPECT_EQ(ParseText(ManifestOfSize(1048576)), nullptr);  // not read
    EXPECT_EQ(ParseText(ManifestOfSize(3 * 1048576)), nullptr);
    // Calling the reader directly shows that the refusal already happens there, as an empty
    // vector, before any XML is parsed.
    std::istringstream tooBig(ManifestOfSize(1048576));
    EXPECT_TRUE(ReadStreamContents(tooBig).empty());
    std::istringstream limit(ManifestOfSize(1048575));
    // The 1048575 bytes of content plus the terminating NUL.
    EXPECT_EQ(ReadStreamContents(limit).size(), 1048576u);
}

// The rejection causes, in the order they are tested.
TEST(ManifestParserTest, RejectsInvalidManifests)
{
    // 1. The stream is not open.
    {
        TemporaryFolder folder;
        std::ifstream missing(std::filesystem::path(folder.Child(L"missing.xml")));
        EXPECT_EQ(ParseStream(missing), nullptr);
        // A default-constructed file stream has no error flag set, so looking at its state alone
        // would not reveal that no file is behind it.
        std::ifstream neverOpened;
        EXPECT_EQ(ParseStream(neverOpened), nullptr);
        // A stream without a buffer starts out with badbit set, as the standard library does for a
        // null pointer.
        std::istream noBuffer(nullptr);
        EXPECT_EQ(ParseStream(noBuffer), nullptr);
        // The content is valid and readable; only the error flag set beforehand may cause the
        // refusal.
        std::istringstream failed(Manifest(kMinimalBody));
        failed.setstate(std::ios::failbit);
        EXPECT_EQ(ParseStream(failed), nullptr);
    }
    // 2. A size of 1 MiB or more, or a size that cannot be told.
    {
        EXPECT_EQ(ParseText(ManifestOfSize(1048576)), nullptr);
        // The stream keeps only a pointer to the buffer, so the buffer is declared first and
        // outlives it. The text itself would parse, which leaves the missing size as the reason
        // for the null result.
        UnseekableBuffer buffer(Manifest(kMinimalBody));
        std::istream unseekable(&buffer);
        EXPECT_EQ(ParseStream(unseekable), nullptr);
    }
    // 3. The stream's bad state after the read.
    {
        // Seeking succeeds and suggests 100 bytes, so the size check passes and the failure comes
        // from the read itself.
        FailingReadBuffer buffer;
        std::istream failing(&buffer);
        EXPECT_EQ(ParseStream(failing), nullptr);
        // Confirms that the case got as far as the read: the bad flag comes from the exception in
        // underflow, whereas a failed seek would set only the fail flag.
        EXPECT_TRUE(failing.bad());
    }
    // 4 and later: the text itself.
    struct Case {
        std::string title;
        std::string text;
    };
    // Sizes are chosen so that the size limit cannot be the cause of a refusal: 140000 nested
    // elements take 7 bytes each, 980000 in all. The first 600000 bytes of Nested(200000, "") are
    // its 200000 start tags of 3 bytes, without an end tag. The over-long Version attribute is
    // "1.0" and 1022 zeros, 1025 bytes. With kManifestNestingLimit elements inside the root, the
    // depth is one more than the limit.
    const Case cases[] = {
        // 4. An error that the XML parser reports.
        {"not XML", "SpecifierManifest"},
        {"root not closed", "<SpecifierManifest Version=\"1.0\">" + kMinimalBody},
        {"unterminated attribute", "<SpecifierManifest Version=\"1.0>" + kMinimalBody + "</SpecifierManifest>"},
        {"numeric reference beyond Unicode", Manifest("<Name>&#x110000;</Name><Version>1</Version><Path>p</Path>")},
        {"unterminated comment", Manifest(kMinimalBody) + "<!-- open"},
        {"text ends inside CDATA", Manifest(kMinimalBody + "<Locale><![CDATA[x</Locale>")},
        {"elements nested deeper than the limit", Manifest(kMinimalBody + Nested(kManifestNestingLimit, ""))},
        {"deep elements behind a quote in an element name",
         Manifest(kMinimalBody + "<q\">" + Nested(kManifestNestingLimit, "") + "</q\">")},
        {"140000 nested elements", Manifest(kMinimalBody + Nested(140000, ""))},
        {"200000 unclosed elements", Manifest(kMinimalBody) + Nested(200000, "").substr(0, 600000)},
        // 5. No "SpecifierManifest" element at the top level.
        {"empty file", ""},
        {"only white space", " \n\t "},
        {"only a comment", "<!-- <SpecifierManifest Version=\"1.0\"/> -->"},
        {"only a declaration", "<?xml version=\"1.0\"?>"},
        {"nested inside another top-level element", "<Outer>" + Manifest(kMinimalBody) + "</Outer>"},
        {"root name in another case",
         "<specifiermanifest Version=\"1.0\">" + kMinimalBody + "</specifiermanifest>"},
        // 6. "Version" attribute missing or not "1.0".
        {"no Version attribute", Manifest(kMinimalBody, "")},
        {"Version 1.00", Manifest(kMinimalBody, "Version=\"1.00\"")},
        {"Version 1.1", Manifest(kMinimalBody, "Version=\"1.1\"")},
        {"Version with a leading space", Manifest(kMinimalBody, "Version=\" 1.0\"")},
        {"Version with a trailing space", Manifest(kMinimalBody, "Version=\"1.0 \"")},
        {"attribute named version", Manifest(kMinimalBody, "version=\"1.0\"")},
        {"Version of 1025 bytes", Manifest(kMinimalBody, "Version=\"1.0" + std::string(1022, '0') + "\"")},
        {"Version element but no attribute", Manifest("<Version>1.0</Version>" + kMinimalBody, "Other=\"1.0\"")},
        // 7. "Name", "Version" or "Path" missing, empty, white space only or longer than 1024 bytes.
        {"Name missing", Manifest("<Version>1</Version><Path>p</Path>")},
        {"Name empty", Manifest("<Name></Name><Version>1</Version><Path>p</Path>")},
        {"Name self-closed", Manifest("<Name/><Version>1</Version><Path>p</Path>")},
        {"Name white space only", Manifest("<Name> \r\n\t </Name><Version>1</Version><Path>p</Path>")},
        {"Name only CDATA", Manifest("<Name><![CDATA[app]]></Name><Version>1</Version><Path>p</Path>")},
        {"Name only in a child element", Manifest("<Name><b>app</b></Name><Version>1</Version><Path>p</Path>")},
        {"Name of 1025 bytes", Manifest("<Name>" + std::string(1025, 'n') + "</Name><Version>1</Version><Path>p</Path>")},
        {"Name of 1025 bytes after expansion",
         Manifest("<Name>" + std::string(1024, 'n') + "&amp;</Name><Version>1</Version><Path>p</Path>")},
        {"Name as an attribute only", Manifest("<Version>1</Version><Path>p</Path>", "Version=\"1.0\" Name=\"app\"")},
        {"Name nested deeper", Manifest("<Inner><Name>app</Name></Inner><Version>1</Version><Path>p</Path>")},
        {"Name in another case", Manifest("<name>app</name><Version>1</Version><Path>p</Path>")},
        {"Version missing", Manifest("<Name>app</Name><Path>p</Path>")},
        {"Version empty", Manifest("<Name>app</Name><Version></Version><Path>p</Path>")},
        {"Version white space only", Manifest("<Name>app</Name><Version>  </Version><Path>p</Path>")},
        {"Version of 1025 bytes", Manifest("<Name>app</Name><Version>" + std::string(1025, '1') + "</Version><Path>p</Path>")},
        {"Path missing", Manifest("<Name>app</Name><Version>1</Version>")},
        {"Path empty", Manifest("<Name>app</Name><Version>1</Version><Path></Path>")},
        {"Path white space only", Manifest("<Name>app</Name><Version>1</Version><Path>\n</Path>")},
        {"Path of 1025 bytes", Manifest("<Name>app</Name><Version>1</Version><Path>" + std::string(1025, 'p') + "</Path>")},
        {"first Path empty, second set", Manifest("<Name>app</Name><Version>1</Version><Path/><Path>p</Path>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // An EXPECT keeps the loop going, so one run reports every text that was wrongly accepted.
        EXPECT_EQ(ParseText(c.text), nullptr);
    }
}

TEST(ManifestParserTest, ThroughTheInterface)
{
    // The concrete parser is called and also destroyed through the interface type, which requires
    // a virtual destructor there.
    std::unique_ptr<ITarnelSpecifierManifestParser> parser(new TarnelSpecifierManifestParser1_0());
    std::istringstream stream(Manifest(kMinimalBody));
    std::unique_ptr<SpecifierRecord> record(parser->Parse(stream));
    ASSERT_NE(record, nullptr);
    // The text form joins name and version with a hyphen and leaves out the path.
    EXPECT_EQ(record->ToString(), "app-1.2");
    // One parser serves many streams.
    std::istringstream second(Manifest("<Name>b</Name><Version>2</Version><Path>q</Path>"));
    // Frees the first record and takes over the second. The new values show that nothing of the
    // first manifest remains in the parser's result.
    record.reset(parser->Parse(second));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->ToString(), "b-2");
}

TEST(ManifestParserTest, FilesReadInTextMode)
{
    // Declared before the streams, so they are destroyed, and their files closed, before the
    // folder object goes away.
    TemporaryFolder folder;
    const std::filesystem::path crlf = Written(
        folder, L"crlf.xml",
        "<SpecifierManifest Version=\"1.0\">\r\n  <Name>\r\n    app\r\n  </Name>\r\n"
        "  <Version>1.2</Version>\r\n  <Path>C:\\App\\app.exe</Path>\r\n</SpecifierManifest>\r\n");
    {
        std::ifstream stream(crlf);  // text mode: CR LF reads as LF
        const std::unique_ptr<SpecifierRecord> record = ParseStream(stream);
        ASSERT_NE(record, nullptr);
        // White space around a value is kept, so the line ends inside the element show what the
        // stream delivered: here LF alone.
        EXPECT_EQ(record->name, "\n    app\n  ");
        EXPECT_EQ(record->path, "C:\\App\\app.exe");
    }
    {
        // The same file in binary mode keeps both bytes of a line end. The difference in the name
        // thus comes from how the caller opens the stream, not from the parser.
        std::ifstream stream(crlf, std::ios::binary);
        const std::unique_ptr<SpecifierRecord> record = ParseStream(stream);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->name, "\r\n    app\r\n  ");
    }
    // A text-mode read of many kilobytes leaves untranslated bytes of the
    // file behind the ones it delivers; they must not read as content after
    // the root.
    std::string lines = "<SpecifierManifest Version=\"1.0\">\r\n";
    // The notes add up to 9890 bytes and are unknown elements, which the parser ignores. Each of
    // them adds one carriage return that a text-mode read drops.
    for (int i = 0; i < 400; ++i)
        lines += "  <Note>line " + std::to_string(i) + "</Note>\r\n";
    lines += "  <Name>app</Name>\r\n  <Version>1.2</Version>\r\n  <Path>C:\\App\\app.exe</Path>\r\n</SpecifierManifest>\r\n";
    {
        std::ifstream stream(Written(folder, L"lines.xml", lines));
        const std::unique_ptr<SpecifierRecord> record = ParseStream(stream);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->path, "C:\\App\\app.exe");
    }
    {
        std::ifstream stream(Written(folder, L"lines-read.xml", lines));
        const std::vector<char> buffer = ReadStreamContents(stream);
        // Building the string from data() stops at the first NUL, so this measures the delivered
        // content and not the size of the buffer. The text has 405 lines: the start tag, 400
        // notes, three value elements and the end tag.
        EXPECT_EQ(std::string(buffer.data()).size(), lines.size() - 405);  // one CR fewer a line
    }
    // The limit is on the file's size, not on what a text-mode read delivers.
    std::string big = Manifest(kMinimalBody);
    // Grows the text by two bytes at a time, so it reaches exactly 1048576 only from an even start
    // length. The minimal manifest has 118 bytes, which leaves room for 524229 line ends; the
    // assertion after the loop fails if an edit makes that length odd.
    while (big.size() + 2 <= 1048576)
        big += "\r\n";
    ASSERT_EQ(big.size(), 1048576u);
    {
        std::ifstream stream(Written(folder, L"big.xml", big));
        // A text-mode read would deliver only 118 + 524229 = 524347 characters, about half the
        // limit, so a check of the delivered length would let this file pass.
        EXPECT_EQ(ParseStream(stream), nullptr);
    }
    // Cuts off the last LF. The CR left at the end is still white space, so the manifest stays
    // valid at one byte below the limit.
    big.resize(1048575);
    {
        std::ifstream stream(Written(folder, L"limit.xml", big));
        EXPECT_NE(ParseStream(stream), nullptr);
    }
    {
        std::ifstream stream(Written(folder, L"empty.xml", ""));
        // An empty file can be read without error but contains no root element, hence the null
        // result.
        EXPECT_EQ(ParseStream(stream), nullptr);
    }
    // A folder opens as no file.
    folder.MakeFolder(L"folder.xml");
    {
        std::ifstream stream(std::filesystem::path(folder.Child(L"folder.xml")));
        EXPECT_EQ(ParseStream(stream), nullptr);
    }
}

TEST(ReadStreamContentsTest, ContentAndOneNul)
{
    // The s suffix builds the string from the literal's full length; a plain literal would end at
    // the embedded NUL and the test would lose its point.
    std::istringstream stream("ab\0c"s);
    const std::vector<char> buffer = ReadStreamContents(stream);
    // Compares the whole buffer, five bytes: the four of the content, with the NUL inside it kept,
    // and the one added at the end.
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "ab\0c\0"s);

    std::istringstream empty("");
    // An empty stream gives a buffer with just the NUL, while a failure gives a buffer of size 0.
    // That difference is how a caller tells the two apart.
    EXPECT_EQ(ReadStreamContents(empty).size(), 1u);

    std::istringstream failed("abc");
    failed.setstate(std::ios::failbit);
    EXPECT_TRUE(ReadStreamContents(failed).empty());

    // A read from a stream already at its end starts over at the start.
    std::istringstream atEnd("xyz");
    std::string word;
    // Extracting the only word runs into the end of the stream. This sets eofbit but not failbit,
    // because characters were read, so the stream is used up without counting as failed.
    atEnd >> word;
    ASSERT_TRUE(atEnd.eof());
    EXPECT_EQ(std::string(ReadStreamContents(atEnd).data()), "xyz");
}

TEST(GetNodeTextTest, ValuesWithTheLimit)
{
    EXPECT_EQ(GetNodeText(nullptr), "");
    // The elements one and two lie on either side of the limit of 1024 bytes. The reference in nul
    // expands to a zero byte in the middle of the value.
    std::string text = "<r a=\"v\" empty=\"\"><one>" + std::string(1024, 'x') + "</one><two>" + std::string(1025, 'y')
                     + "</two><none/><nul>a&#0;b</nul></r>";
    rapidxml::xml_document<char> document;
    // rapidxml parses in place: it expands references within the string, and the nodes point into
    // it. The text must therefore be writable, end with a NUL, and stay alive and unchanged for as
    // long as the nodes are used.
    document.parse<rapidxml::parse_no_data_nodes>(&text[0]);
    const rapidxml::xml_node<char>* root = document.first_node();
    EXPECT_EQ(GetNodeText(root->first_attribute("a")), "v");
    EXPECT_EQ(GetNodeText(root->first_attribute("empty")), "");
    // The lookup returns a null pointer when nothing matches, so this is the same case as the
    // nullptr call above, reached the way a caller would reach it.
    EXPECT_EQ(GetNodeText(root->first_attribute("missing")), "");
    EXPECT_EQ(GetNodeText(root->first_node("one")), std::string(1024, 'x'));
    // A value over the limit becomes empty instead of being cut to 1024 bytes. The result is the
    // same as for a missing or empty element, so callers cannot distinguish these cases.
    EXPECT_EQ(GetNodeText(root->first_node("two")), "");
    EXPECT_EQ(GetNodeText(root->first_node("none")), "");
    EXPECT_EQ(GetNodeText(root->first_node("nul")), "a");  // up to the NUL
}
