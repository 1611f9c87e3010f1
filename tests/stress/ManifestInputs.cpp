/*
 * Builds manifest texts together with the answer each must get: a record, none, or anything.
 * MakeManifestInput draws the kind of input, has MakeManifest write a manifest with at most one
 * deliberate break, and may then pad, cut, re-encode or mutate its bytes. The expected record is
 * filled through pointers while the elements are written, so text and expectation come from the
 * same draws. Those draws come from the Random passed in, which lets DescribeManifestInput rebuild
 * an input from its seed; adding or reordering a draw changes what a seed stands for.
 */
#include "ManifestInputs.h"

#include <algorithm>
#include <vector>

#include "XmlText.h"

namespace stress {

namespace {

// The longest value that still gives a record; Break::Oversize starts at 1025.
constexpr size_t kValueLimit = 1024;
// 1,048,576 bytes. One byte less must still give a record, this size or more must give none.
constexpr size_t kSizeLimit = 0x100000;
// Has neither a Version nor a Path child, so a reader that took it for the root would find no
// record.
const char kDecoy[] = "<SpecifierManifest Version=\"1.0\"><Name>decoy</Name></SpecifierManifest>";

// What breaks a manifest beyond repair.
enum class Break { Nothing, Version, Missing, Empty, Oversize, RootName, Wrapped, EarlierRoot, TextBefore };

// A manifest's bytes with the values they were written from. The record means something only for a
// manifest made with Break::Nothing.
struct Made
{
    std::string bytes;
    Known record;
    size_t rootEnd = 0;  // the offset just past the root's end tag
};

// The order must match the fields array in MakeManifest, as one index picks both the element name
// and the record field.
const char* const kRequired[] = {"Name", "Version", "Path"};

// Counts each "\r\n" as one character, so "a\r\nb" has length 3, not 4. A carriage return on its
// own still counts.
size_t TextModeLength(const std::string& value)
{
    size_t length = value.size();
    for (size_t at = value.find("\r\n"); at != std::string::npos; at = value.find("\r\n", at + 2))
        --length;
    return length;
}

// Writes one manifest with the given break and appends a note of it to steps. Breaks in a required
// element hit one field drawn at random; the others change the root or what surrounds it.
Made MakeManifest(Random& random, Break breaking, std::string& steps)
{
    Made made;
    const std::string lineEnd = random.OneIn(2) ? "\r\n" : "\n";
    const int brokenField = random.Between(0, 2);
    std::vector<std::string> children;
    std::string* fields[] = {&made.record.name, &made.record.version, &made.record.path};
    for (int f = 0; f < 3; ++f) {
        const bool broken = f == brokenField;
        if (broken && breaking == Break::Missing)
            continue;
        if (broken && breaking == Break::Empty) {
            // The limit is passed in, yet the result can still be longer than it. The plain short
            // form then takes its place, so that this case tests emptiness alone.
            std::string empty = EmptyElement(random, kRequired[f], kValueLimit);
            if (empty.size() > kValueLimit)  // an oversize one is Break::Oversize
                empty = "<" + std::string(kRequired[f]) + "/>";
            children.push_back(empty);
            continue;
        }
        const bool oversize = broken && breaking == Break::Oversize;
        // Oversize lengths start at 1025. If such a value holds three "\r\n" pairs it reads as
        // 1022, and the loop below adds three letters to bring it back to 1025.
        Text text = Value(random, oversize ? kValueLimit + 1 + random.Below(2000) : ValueLength(random, kValueLimit),
                          true);
        // Too long also as a text-mode read gives it, without the carriage
        // returns of its line ends.
        while (oversize && TextModeLength(text.value) <= kValueLimit)
            text.raw += 'z', text.value += 'z';
        children.push_back(Element(random, kRequired[f], text, fields[f], kValueLimit));
    }
    // Both may be missing without costing the record. Only the first case passes a pointer to the
    // field, so an empty or absent element leaves the expected value empty.
    std::string* optional[] = {&made.record.locale, &made.record.group};
    const char* const optionalNames[] = {"Locale", "Group"};
    for (int f = 0; f < 2; ++f) {
        switch (random.Below(3)) {
        case 0: {
            const Text text = Value(random, ValueLength(random, kValueLimit), true);
            children.push_back(Element(random, optionalNames[f], text, optional[f], kValueLimit));
            break;
        }
        case 1:
            children.push_back(EmptyElement(random, optionalNames[f], kValueLimit));
            break;
        default:
            break;  // absent
        }
    }
    // Shuffled; unknown elements anywhere, duplicates behind all the others,
    // so that the first of a name still counts.
    for (size_t i = children.size(); i > 1; --i)
        std::swap(children[i - 1], children[static_cast<size_t>(random.Below(i))]);
    // Kept apart until the unknown elements are in, since those go to random places and a
    // duplicate must stay behind the element it repeats.
    std::vector<std::string> duplicates;
    const size_t extras = random.Below(4);
    for (size_t i = 0; i < extras; ++i) {
        std::string child;
        switch (random.Below(4)) {
        case 0: {
            const int f = random.Between(0, 2);
            // A duplicate of the missing element would supply it and mend the manifest. For an
            // empty or oversize element it does no harm, because the broken one comes first and
            // counts.
            if (!(f == brokenField && breaking == Break::Missing))
                duplicates.push_back(
                    Element(random, kRequired[f], Value(random, 1 + random.Below(8), true), nullptr, kValueLimit));
            continue;
        }
        // Names that differ from Name in case or by a letter must not be taken for it. The end tag
        // says x whatever was opened, and a record is still expected. Even three of the longest
        // texts come to 899,997 bytes, below kSizeLimit.
        case 1:
            child = "<" + random.Pick(std::vector<std::string>{"Description", "name", "NAME", "Names", "Vendor"}) +
                    ">" + (random.OneIn(20) ? std::string(100000 + random.Below(200000), 't') : "text") + "</x>";
            break;
        // The nesting argument stays below 60 because a record may still be expected;
        // MutateAtRandom goes from 61 up, where any answer will do.
        case 2:
            child = "<Extra>" + Nested(random, random.Below(60)) + "</Extra>";
            break;
        // Name and Path sit one level too deep here, so they must neither replace the direct
        // children nor make up for a missing one.
        default:
            child = "<Wrap><Name>not direct</Name><Path>C:\\not\\direct.exe</Path></Wrap>";
            break;
        }
        children.insert(children.begin() + static_cast<std::ptrdiff_t>(random.Below(children.size() + 1)), child);
    }
    children.insert(children.end(), duplicates.begin(), duplicates.end());

    // The references decode to "." and "1", so all of these read as 1.0 once resolved.
    std::string version = random.Pick(std::vector<std::string>{"1.0", "1.0", "1&#46;0", "&#49;.0"});
    std::string versionName = "Version";
    // The value is wrong in each case, and sometimes the attribute's name as well. The padded
    // forms demand an exact match, without trimming.
    if (breaking == Break::Version) {
        const std::vector<std::string> wrong = {"1.00", "1.1", " 1.0", "1.0 ", "", "1", "1.0.0", "v1.0", "2.0"};
        version = random.Pick(wrong);
        if (random.OneIn(4))
            versionName = random.Pick(std::vector<std::string>{"version", "VERSION", "Versions"});
    }
    const std::string quote = random.OneIn(3) ? "'" : "\"";
    std::string rootName = "SpecifierManifest";
    if (breaking == Break::RootName)
        rootName = random.Pick(std::vector<std::string>{"specifierManifest", "SpecifierManifests", "Specifier"});
    // Other attributes may stand on either side of the version, so it has to be found by name and
    // not by position.
    std::string root = "<" + rootName + Attributes(random) + " " + versionName + "=" + quote + version + quote +
                       Attributes(random) + ">" + lineEnd;
    for (const std::string& child : children)
        root += (random.OneIn(2) ? "  " : "") + child + lineEnd;
    root += EndTag(random, rootName);

    std::string before = TopLevel(random, kDecoy);
    // This root has all three required children and fails only by its version. The good root
    // behind it must not be used in its place.
    if (breaking == Break::EarlierRoot)
        before += "<SpecifierManifest Version=\"2.0\"><Name>a</Name><Version>1</Version><Path>p</Path>"
                  "</SpecifierManifest>";
    if (breaking == Break::TextBefore)
        before = random.Pick(std::vector<std::string>{"text", "x", "]]>", "&amp;"}) + before;
    // The root becomes a child of another element, and the closing tag is added to root so that it
    // falls before rootEnd.
    if (breaking == Break::Wrapped) {
        before += "<Manifests>";
        root += "</Manifests>";
    }
    if (random.OneIn(5))
        made.bytes = "\xEF\xBB\xBF";
    made.bytes += before + root;
    // Taken before the trailing text is added: a cut behind this point would leave the root whole
    // and still give a record.
    made.rootEnd = made.bytes.size();
    made.bytes += lineEnd + (random.OneIn(4) ? TopLevel(random, kDecoy) : "");
    steps += "manifest of " + std::to_string(children.size()) + " children";
    return made;
}

std::string UTF16(const std::string& bytes, bool bigEndian, bool mark)
{
    std::string units = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    // The braces build a string of exactly two characters, zero byte included. "<" becomes 00 3C
    // in big-endian order and 3C 00 in little-endian.
    for (char c : bytes) {
        // Byte for byte: the text is ASCII in the form the parser must refuse.
        units += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return units;
}

// Changes that leave any answer open.
void MutateAtRandom(Random& random, std::string& bytes, std::string& steps)
{
    const size_t mutations = 1 + random.Below(3);
    for (size_t m = 0; m < mutations; ++m) {
        // May equal the size, which insert, erase and substr all accept, so an emptied text works
        // too. It is drawn anew each round because the size changes.
        const size_t at = static_cast<size_t>(random.Below(bytes.size() + 1));
        switch (random.Below(8)) {
        case 0:
            // An earlier round can have emptied the text, and then there is no byte to pick.
            for (size_t i = 1 + random.Below(8); i > 0 && !bytes.empty(); --i)
                bytes[static_cast<size_t>(random.Below(bytes.size()))] = static_cast<char>(random.Below(256));
            steps += ", flipped bytes";
            break;
        case 1:
            // The zero byte is built by count, since a literal "\0" would convert to an empty
            // string.
            bytes.insert(at, random.Pick(std::vector<std::string>{"<", ">", "&", "\"", "'", std::string(1, '\0'),
                                                                  "\x1A", "\xFF", "\r", "</", "<!--", "]]>", "<?",
                                                                  "<![CDATA[", "<!DOCTYPE x [", "="}));
            steps += ", inserted markup at " + std::to_string(at);
            break;
        case 2:
            bytes.erase(at, static_cast<size_t>(random.Below(64)));
            steps += ", deleted at " + std::to_string(at);
            break;
        case 3: {
            const size_t length = static_cast<size_t>(random.Below(bytes.size() - at + 1));
            bytes.insert(at, bytes.substr(at, length));
            steps += ", doubled a span at " + std::to_string(at);
            break;
        }
        case 4: {
            // This call also appends its own "manifest of" note to steps, so a spliced input names
            // two manifests.
            std::string other = MakeManifest(random, Break::Nothing, steps).bytes;
            bytes = bytes.substr(0, at) + other.substr(static_cast<size_t>(random.Below(other.size() + 1)));
            steps += ", spliced with another at " + std::to_string(at);
            break;
        }
        case 5:
            bytes.insert(at, random.OneIn(2) ? Nested(random, 61 + random.Below(20000))
                                             : std::string(3 * (64 + random.Below(20000)), '<'));
            steps += ", deep nesting at " + std::to_string(at);
            break;
        case 6:
            // Among these are a surrogate, 1114112 (0x110000, one past the last code point), a
            // number too big for 32 bits, and references without digits or semicolon.
            bytes.insert(at, random.Pick(std::vector<std::string>{"&#xD800;", "&#1114112;", "&#0;", "&#;", "&#x;",
                                                                  "&unknown;", "&amp", "&#99999999999;",
                                                                  "&#x110000;", "&#xFFFF;", "&#", "&"}));
            steps += ", odd reference at " + std::to_string(at);
            break;
        default:
            bytes.insert(at, random.Bytes(1 + random.Below(16), 0, 255));
            steps += ", random bytes at " + std::to_string(at);
            break;
        }
    }
}

}  // namespace

// Of 100 kinds, 35 expect a record, 25 are broken by design, 10 are cut short, 4 are in UTF-16, 1
// is too large and 25 are mutated at random.
ManifestInput MakeManifestInput(Random& random)
{
    ManifestInput input;
    const uint64_t kind = random.Below(100);
    if (kind < 35) {
        input.expect = ManifestInput::Expect::Record;
        Made made = MakeManifest(random, Break::Nothing, input.steps);
        input.record = made.record;
        input.bytes = made.bytes;
        if (random.OneIn(300)) {
            input.bytes = Padded(input.bytes, kSizeLimit - 1);
            input.steps += ", padded to 1 MiB - 1";
        }
        return input;
    }
    // Holds for the four branches that follow; the random mutations at the end set it to Any.
    input.expect = ManifestInput::Expect::None;
    if (kind < 60) {
        const Break breaking =
            random.Pick(std::vector<Break>{Break::Version, Break::Missing, Break::Empty, Break::Oversize,
                                           Break::RootName, Break::Wrapped, Break::EarlierRoot, Break::TextBefore});
        input.bytes = MakeManifest(random, breaking, input.steps).bytes;
        // The number is the position in Break, counted from Nothing as 0, so "broken 4" means
        // Oversize. Reordering the enum changes what these notes say.
        input.steps += ", broken " + std::to_string(static_cast<int>(breaking));
        return input;
    }
    Made made = MakeManifest(random, Break::Nothing, input.steps);
    if (kind < 70) {
        // Less than rootEnd, so at least the last byte of the root is lost. One cut in four keeps
        // at most 3 bytes, which can end inside a byte order mark or just behind it.
        const size_t length = static_cast<size_t>(random.Below(made.rootEnd));
        input.bytes = made.bytes.substr(0, random.OneIn(4) ? std::min<size_t>(length, 3) : length);
        input.steps += ", cut to " + std::to_string(input.bytes.size()) + " bytes";
        return input;
    }
    if (kind < 74) {
        input.bytes = UTF16(made.bytes, random.OneIn(3), !random.OneIn(3));
        input.steps += ", in UTF-16";
        return input;
    }
    if (kind < 75) {
        input.bytes = Padded(made.bytes, kSizeLimit + random.Below(3));
        input.steps += ", padded to 1 MiB or more";
        return input;
    }
    input.expect = ManifestInput::Expect::Any;
    input.bytes = made.bytes;
    MutateAtRandom(random, input.bytes, input.steps);
    return input;
}

// Gives the record as a text-mode read would, for comparison with what the library lists. The
// search resumes where the "\n" now stands, so each pair is shortened once: "\r\r\n" becomes
// "\r\n" and stays so.
Known TextModeRecord(const Known& record)
{
    Known read = record;
    for (std::string* field : {&read.name, &read.version, &read.locale, &read.group, &read.path}) {
        for (size_t at = field->find("\r\n"); at != std::string::npos; at = field->find("\r\n", at))
            field->erase(at, 1);
    }
    return read;
}

std::string DescribeManifestInput(uint64_t inputSeed)
{
    Random random(inputSeed);
    const ManifestInput input = MakeManifestInput(random);
    // Indexed by the value of Expect, so the words must follow the order of that enum.
    const char* expect[] = {"record", "none", "any"};
    return "expected: " + std::string(expect[static_cast<int>(input.expect)]) + "\nmade: " + input.steps +
           "\n--- bytes ---\n" + input.bytes;
}

}  // namespace stress
