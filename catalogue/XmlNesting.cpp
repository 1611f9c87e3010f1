#include "catalogue/XmlNesting.h"

#include <cstring>
#include <cwchar>

#include "catalogue/TextConversions.h"

namespace {

// The scan reads 8-bit text (a manifest) and the UTF-16 text of a products
// list while it is converted. Markup is ASCII in both: a unit above 0x7F is
// never part of it, whatever its low byte. The unit tests below stay in this
// file rather than calling the run-time library once a unit.

template <typename Char>
bool StartsWith(const Char* text, const char* prefix)
{
    // A text that ends first differs at its NUL: nothing is read beyond it.
    for (; *prefix; ++text, ++prefix) {
        if (*text != *prefix)
            return false;
    }
    return true;
}

// The bytes that end a run, looked up by value; NUL always ends one.
class Stops
{
public:
    explicit constexpr Stops(const char* bytes) : stops_()
    {
        stops_[0] = true;
        for (; *bytes; ++bytes)
            stops_[static_cast<unsigned char>(*bytes)] = true;
    }
    constexpr bool Has(char c) const { return stops_[static_cast<unsigned char>(c)]; }
    constexpr bool Has(wchar_t c) const { return c < 0x80 && stops_[c]; }

private:
    bool stops_[256];
};

template <typename Char>
bool IsXmlWhitespace(Char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

template <typename Char>
const Char* SkipWhitespace(const Char* text)
{
    while (IsXmlWhitespace(*text))
        ++text;
    return text;
}

// Past the run of bytes at text that are none of stops.
template <typename Char>
const Char* SkipBytesNotIn(const Char* text, const Stops& stops)
{
    while (!stops.Has(*text))
        ++text;
    return text;
}

// The first c at or behind text; null when the text ends first.
template <typename Char>
const Char* Find(const Char* text, Char c)
{
    for (; *text != c; ++text) {
        if (*text == 0)
            return nullptr;
    }
    return text;
}

// Past the first end marker at or behind text; null when there is none.
template <typename Char>
const Char* SkipPast(const Char* text, const char* marker)
{
    for (; (text = Find(text, static_cast<Char>(marker[0]))) != nullptr; ++text) {
        if (StartsWith(text, marker))
            return text + std::strlen(marker);
    }
    return nullptr;
}

// Past the first '>' at or behind text, the end of most markup; null when
// there is none.
template <typename Char>
const Char* SkipPastClose(const Char* text)
{
    const Char* found = Find(text, static_cast<Char>('>'));
    return found ? found + 1 : nullptr;
}

// Past a DOCTYPE's closing '>', with bracketed parts skipped whole.
template <typename Char>
const Char* SkipDoctype(const Char* text)
{
    while (*text != '>') {
        if (*text == '\0')
            return nullptr;
        if (*text == '[') {
            int depth = 1;
            ++text;
            while (depth > 0) {
                if (*text == '\0')
                    return nullptr;
                if (*text == '[')
                    ++depth;
                else if (*text == ']')
                    --depth;
                ++text;
            }
        } else {
            ++text;
        }
    }
    return text + 1;
}

// Past the start tag whose name begins at text, read the way the XML parser
// reads it: a quote opens a value only behind a '=', so quotes inside names
// hide nothing. selfClosing tells "/>" from ">". Null where the parser
// reports an error, which it does before it goes any deeper.
template <typename Char>
const Char* SkipStartTag(const Char* text, bool& selfClosing)
{
    // The bytes that end an element name, and an attribute name.
    static constexpr Stops kNameStops(" \t\n\r/>?");
    static constexpr Stops kAttributeNameStops(" \t\n\r/<>=?!");
    const Char* p = SkipBytesNotIn(text, kNameStops);
    if (p == text)
        return nullptr;
    p = SkipWhitespace(p);
    // Attributes: name, '=', then a quoted value; the only place a quote counts.
    for (const Char* nameEnd; (nameEnd = SkipBytesNotIn(p, kAttributeNameStops)) != p;) {
        p = SkipWhitespace(nameEnd);
        if (*p != '=')
            return nullptr;
        p = SkipWhitespace(p + 1);
        if (*p != '"' && *p != '\'')
            return nullptr;
        p = Find(p + 1, *p);
        if (!p)
            return nullptr;
        p = SkipWhitespace(p + 1);
    }
    selfClosing = p[0] == '/';
    if (selfClosing)
        ++p;
    return *p == '>' ? p + 1 : nullptr;
}

// The nesting of the elements seen so far, one markup at a time.
class NestingScan
{
public:
    explicit NestingScan(size_t limit) : limit_(limit), depth_(0), deeper_(false) {}

    bool Deeper() const { return deeper_; }

    // The markup at the '<' at p: where the search for the next '<' goes on,
    // null where the scan ends (the XML parser reports an error there, or an
    // element nests deeper than the limit).
    template <typename Char>
    const Char* Past(const Char* p)
    {
        // The second unit decides, end tags and start tags first: they are
        // almost all of a list.
        if (p[1] == '/') {
            if (depth_ > 0)
                --depth_;
            return SkipPastClose(p + 2);
        }
        if (p[1] == '!') {
            if (StartsWith(p + 2, "--"))
                return SkipPast(p + 4, "-->");
            if (StartsWith(p + 2, "[CDATA["))
                return SkipPast(p + 9, "]]>");
            if (StartsWith(p + 2, "DOCTYPE") && IsXmlWhitespace(p[9]))
                return SkipDoctype(p + 10);
            return SkipPastClose(p + 2);
        }
        if (p[1] == '?')
            return SkipPast(p + 2, "?>");
        if (++depth_ > limit_) {
            deeper_ = true;
            return nullptr;
        }
        bool selfClosing = false;
        p = SkipStartTag(p + 1, selfClosing);
        if (p && selfClosing)
            --depth_;
        return p;
    }

private:
    const size_t limit_;
    size_t depth_;
    bool deeper_;
};

}  // namespace

bool NestingWithin(const char* text, size_t limit)
{
    // Only markup recognised the way the XML parser recognises it can make it
    // recurse; a text that ends early is a parse error, not a deep document.
    NestingScan scan(limit);
    for (const char* p = text; p && (p = Find(p, '<')) != nullptr;)
        p = scan.Past(p);
    return !scan.Deeper();
}

bool UTF8WithinNesting(const wchar_t* text, size_t limit, std::string& utf8)
{
    NestingScan scan(limit);
    utf8 = WideToUTF8(text, std::wcslen(text) + 1, [&scan](const wchar_t* at) { return scan.Past(at); });
    return !scan.Deeper();
}
