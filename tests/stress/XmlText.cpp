/*
 * Makes random XML in pairs: the raw text to write and the value a reader should get from it.
 * Token gives one such pair, Value joins tokens to an exact length, and Element puts the result
 * between tags, adding whitespace that counts and markup that does not. The other functions make
 * surroundings, empty or nested elements and padding. Some output breaks the XML rules on purpose,
 * such as end tags with another name, so it suits a lenient reader. The choices are drawn from the
 * caller's Random.
 */
#include "XmlText.h"

#include <vector>

namespace stress {

namespace {

// Only for text that needs no escaping: a bare ampersand or less-than sign would not read back as
// itself.
Text Same(const std::string& text)
{
    return {text, text};
}

// Leaves out the ampersand and the less-than sign, which start markup; Token writes those two as
// entities.
const char kPlain[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ._/:\\()+,;=!#$%^*{}[]|~`'\"-?@>";

char PlainCharacter(Random& random)
{
    // The size less one keeps the terminating zero from being picked.
    return kPlain[random.Below(sizeof kPlain - 1)];
}

std::string Decimal(unsigned code)
{
    return "&#" + std::to_string(code) + ";";
}

std::string HexReference(unsigned code)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Takes digits from the low end and puts each in front: 0xE9 gives 9, then e, so e9. Zero
    // would give no digits at all, and the callers pass none.
    for (unsigned rest = code; rest; rest /= 16)
        hex.insert(hex.begin(), digits[rest % 16]);
    return "&#x" + hex + ";";
}

// One character or reference of a value.
Text Token(Random& random, bool rawBytes)
{
    switch (random.Below(12)) {
    case 0:
        return random.Pick(std::vector<Text>{{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                                             {"&apos;", "'"}});
    case 1: {
        const char c = PlainCharacter(random);
        const unsigned code = static_cast<unsigned char>(c);
        return {random.OneIn(2) ? Decimal(code) : HexReference(code), std::string(1, c)};
    }
    case 2: {
        // Code points written as UTF-8, and references that read as the same bytes.
        const std::vector<std::pair<unsigned, std::string>> characters = {
            {0xE9, "\xC3\xA9"}, {0x4E2D, "\xE4\xB8\xAD"}, {0x1F600, "\xF0\x9F\x98\x80"}, {0xFC, "\xC3\xBC"}};
        const auto& character = random.Pick(characters);
        if (random.OneIn(2))
            return Same(character.second);
        return {random.OneIn(2) ? Decimal(character.first) : HexReference(character.first), character.second};
    }
    case 3:
        // A single byte from 0x80 to 0xFF is not valid UTF-8 by itself, so the caller has to ask
        // for it.
        if (rawBytes)
            return Same(std::string(1, static_cast<char>(0x80 + random.Below(0x80))));
        return Same(std::string(1, PlainCharacter(random)));
    case 4:
        // The carriage return stays in the value, so a reader that folds line ends into a single
        // newline would not match.
        return Same(random.Pick(std::vector<std::string>{"\t", "\r\n", "\n", " "}));
    default:
        return Same(std::string(1, PlainCharacter(random)));
    }
}

}  // namespace

// The value gets exactly length bytes, while the raw text may be longer because of references. It
// neither starts nor ends with whitespace, so whitespace at the edges comes only from Element.
Text Value(Random& random, size_t length, bool rawBytes)
{
    Text text;
    while (text.value.size() < length) {
        Text token = Token(random, rawBytes);
        const bool edge = text.value.empty() || text.value.size() + token.value.size() >= length;
        const bool space = token.value.find_first_of(" \t\r\n") != std::string::npos;
        // A single letter fits wherever a token does not: with 2 of 3 bytes filled, a four-byte
        // character is replaced by one. The test looks at the value, so a space written as a
        // reference is caught too.
        if (text.value.size() + token.value.size() > length || (edge && space))
            token = Same(std::string(1, "abcdefghijklmnopqrstuvwxyz"[random.Below(26)]));
        text += token;
    }
    return text;
}

// Gives the limit itself once in 20, any length up to it once in 20, and otherwise 1 to 12. The
// limit must not be 0, and below 12 the short lengths can exceed it.
size_t ValueLength(Random& random, size_t limit)
{
    switch (random.Below(20)) {
    case 0:
        return limit;
    case 1:
        return 1 + random.Below(limit);
    default:
        return 1 + random.Below(12);
    }
}

std::string Whitespace(Random& random)
{
    std::string space;
    for (int i = random.Between(1, 4); i > 0; --i)
        space += random.Pick(std::vector<std::string>{" ", "\t", "\r\n", "\n"});
    return space;
}

std::string Ignored(Random& random)
{
    switch (random.Below(5)) {
    case 0:
        return "<!-- " + random.Pick(std::vector<std::string>{"note", "<Name>x</Name>", "a > b", ""}) + " -->";
    case 1:
        // Element adds this to the raw text only, so CDATA is expected to be left out of the
        // value, although standard XML counts it as text.
        return "<![CDATA[" + random.Pick(std::vector<std::string>{"cdata", "<Path>x</Path>", "]"}) + "]]>";
    case 2:
        return "<?pi " + random.Pick(std::vector<std::string>{"data", "x=\"1\"", ""}) + "?>";
    case 3:
        return "<i>" + random.Pick(std::vector<std::string>{"ignored", "", "<Name>deeper</Name>"}) + "</i>";
    default:
        return "<b/>";
    }
}

std::string Attributes(Random& random, bool mayBeLong)
{
    std::string attributes;
    for (int i = static_cast<int>(random.Below(3)); i > 0; --i) {
        const bool longOne = mayBeLong && random.OneIn(30);
        const std::string value = longOne ? std::string(100000 + random.Below(100000), 'v') : "a&amp;b";
        // The names are drawn independently, so an element can carry the same attribute twice,
        // which strict XML forbids.
        attributes += " " + random.Pick(std::vector<std::string>{"lang", "x", "version", "Name", "id"}) +
                      random.Pick(std::vector<std::string>{"=", " = "}) +
                      (random.OneIn(2) ? "\"" + value + "\"" : "'" + value + "'");
    }
    return attributes;
}

std::string EndTag(Random& random, const std::string& name)
{
    switch (random.Below(8)) {
    case 0:
        return "</>";
    case 1:
        return "</Other>";
    case 2:
        return "</" + name + " >";
    default:
        return "</" + name + ">";
    }
}

std::string Element(Random& random, const std::string& name, const Text& text, std::string* reads, size_t limit)
{
    std::string content = text.raw;
    std::string value = text.value;
    // Each run of whitespace is at most 8 bytes, so two add at most 16. With a limit of 260,
    // values up to 244 may grow and stay within it, those from 261 are over it anyway, and those
    // between are left alone so that they do not cross it.
    const bool mayGrow = text.value.size() + 16 <= limit || text.value.size() > limit;
    if (mayGrow && random.OneIn(4)) {
        const std::string space = Whitespace(random);
        content = space + content;
        value = space + value;
    }
    // Whitespace outside the ignored markup is left out of the value, while the run added above,
    // next to the text, counts.
    if (random.OneIn(6))
        content = (random.OneIn(2) ? Whitespace(random) : "") + Ignored(random) + content;
    if (mayGrow && random.OneIn(4)) {
        const std::string space = Whitespace(random);
        content += space;
        value += space;
    }
    if (random.OneIn(6))
        content += Ignored(random) + (random.OneIn(2) ? Whitespace(random) : "");
    if (reads)
        *reads = value;
    return "<" + name + Attributes(random, false) + ">" + content + EndTag(random, name);
}

std::string EmptyElement(Random& random, const std::string& name, size_t limit)
{
    switch (random.Below(6)) {
    case 0:
        return "<" + name + "/>";
    case 1:
        return "<" + name + " />";
    case 2:
        return "<" + name + ">" + Whitespace(random) + "</" + name + ">";
    case 3:
        return "<" + name + "><![CDATA[cdata only]]></" + name + ">";
    case 4:
        // Between 1 and 3000 bytes over the limit, so this element has text, but never an amount
        // that fits.
        return "<" + name + ">" + std::string(limit + 1 + random.Below(3000), 'z') + "</" + name + ">";
    default:
        return "<" + name + "></" + name + ">";
    }
}

// Built in a loop, so the depth is not bound by this program's stack. Depth 0 gives the bare text.
std::string Nested(Random& random, size_t depth)
{
    std::string open;
    std::string close;
    for (size_t i = 0; i < depth; ++i) {
        open += "<n>";
        close += random.OneIn(2) ? "</n>" : "</>";
    }
    return open + "text" + close;
}

std::string TopLevel(Random& random, const std::string& decoy)
{
    std::string text;
    // The declaration goes in first because XML allows it only at the very start. Naming UTF-16
    // does not change the bytes that follow.
    if (random.OneIn(3))
        text += "<?xml version=\"1.0\" encoding=\"" + random.Pick(std::vector<std::string>{"utf-8", "UTF-16"}) +
                "\"?>" + Whitespace(random);
    for (int i = static_cast<int>(random.Below(3)); i > 0; --i) {
        text += random.Pick(std::vector<std::string>{"<!-- a comment -->", "<?tool run?>", "<!DOCTYPE Root>",
                                                     "<!DOCTYPE Root [ <!ENTITY e \"v\"> <!ELEMENT Name ANY> ]>",
                                                     "<Other>" + decoy + "</Other>", "<Other a='1'/>"}) +
                Whitespace(random);
    }
    return text;
}

std::string Padded(const std::string& bytes, size_t size)
{
    // The comment marks take 7 bytes. Padding 10 bytes to 20 adds three letters between them; to
    // 17 or less the text comes back unchanged, so the result can be shorter or longer than size.
    if (bytes.size() + 7 >= size)
        return bytes;
    return bytes + "<!--" + std::string(size - bytes.size() - 7, 'p') + "-->";
}

}  // namespace stress
