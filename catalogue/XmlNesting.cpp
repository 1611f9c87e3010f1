#include "catalogue/XmlNesting.h"

#include <cstring>

namespace {

// The scan looks at every byte of a products list before it is parsed: the
// byte tests below stay in this file rather than calling the run-time
// library once a byte.

bool StartsWith(const char* text, const char* prefix)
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

private:
    bool stops_[256];
};

bool IsXmlWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

const char* SkipWhitespace(const char* text)
{
    while (IsXmlWhitespace(*text))
        ++text;
    return text;
}

// Past the run of bytes at text that are none of stops.
const char* SkipBytesNotIn(const char* text, const Stops& stops)
{
    while (!stops.Has(*text))
        ++text;
    return text;
}

// Past the first end marker at or behind text; null when there is none.
const char* SkipPast(const char* text, const char* marker)
{
    const char* found = std::strstr(text, marker);
    return found ? found + std::strlen(marker) : nullptr;
}

// Past the first '>' at or behind text, the end of most markup; null when
// there is none.
const char* SkipPastClose(const char* text)
{
    const char* found = std::strchr(text, '>');
    return found ? found + 1 : nullptr;
}

// Past a DOCTYPE's closing '>', with bracketed parts skipped whole.
const char* SkipDoctype(const char* text)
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
const char* SkipStartTag(const char* text, bool& selfClosing)
{
    // The bytes that end an element name, and an attribute name.
    static constexpr Stops kNameStops(" \t\n\r/>?");
    static constexpr Stops kAttributeNameStops(" \t\n\r/<>=?!");
    const char* p = SkipBytesNotIn(text, kNameStops);
    if (p == text)
        return nullptr;
    p = SkipWhitespace(p);
    // Attributes: name, '=', then a quoted value; the only place a quote counts.
    for (const char* nameEnd; (nameEnd = SkipBytesNotIn(p, kAttributeNameStops)) != p;) {
        p = SkipWhitespace(nameEnd);
        if (*p != '=')
            return nullptr;
        p = SkipWhitespace(p + 1);
        if (*p != '"' && *p != '\'')
            return nullptr;
        p = std::strchr(p + 1, *p);
        if (!p)
            return nullptr;
        p = SkipWhitespace(p + 1);
    }
    selfClosing = p[0] == '/';
    if (selfClosing)
        ++p;
    return *p == '>' ? p + 1 : nullptr;
}

}  // namespace

bool NestingWithin(const char* text, size_t limit)
{
    // Only markup recognised the way the XML parser recognises it can make it
    // recurse; a text that ends early is a parse error, not a deep document.
    size_t depth = 0;
    const char* p = text;
    while (p && (p = std::strchr(p, '<')) != nullptr) {
        if (StartsWith(p, "<!--")) {
            p = SkipPast(p + 4, "-->");
        } else if (StartsWith(p, "<![CDATA[")) {
            p = SkipPast(p + 9, "]]>");
        } else if (p[1] == '?') {
            p = SkipPast(p + 2, "?>");
        } else if (StartsWith(p, "<!DOCTYPE") && IsXmlWhitespace(p[9])) {
            p = SkipDoctype(p + 10);
        } else if (p[1] == '!') {
            p = SkipPastClose(p + 2);
        } else if (p[1] == '/') {
            if (depth > 0)
                --depth;
            p = SkipPastClose(p + 2);
        } else {
            if (++depth > limit)
                return false;
            bool selfClosing = false;
            p = SkipStartTag(p + 1, selfClosing);
            if (p && selfClosing)
                --depth;
        }
    }
    return true;
}
