// Pieces of XML text for the generated manifests and product lists, each with
// what the parser reads from it: values with references, white space and
// characters beyond ASCII, markup that reads as nothing, attributes and end
// tags of every form the parser accepts.
#pragma once

#include <cstddef>
#include <string>

#include "StressRandom.h"

namespace stress {

// A piece of element text as it stands in the file and as it reads.
struct Text
{
    std::string raw;
    std::string value;

    Text& operator+=(const Text& other)
    {
        raw += other.raw;
        value += other.value;
        return *this;
    }
};

// A value of length bytes as it reads, not starting or ending in white space.
// rawBytes lets single bytes beyond ASCII in, which are no UTF-8. No
// reference names a control character, so that a text-mode read changes raw
// line ends only.
Text Value(Random& random, size_t length, bool rawBytes);
// 1 to 12 bytes mostly, now and then up to limit or exactly limit.
size_t ValueLength(Random& random, size_t limit);
std::string Whitespace(Random& random);
// Markup that reads as nothing inside an element: a comment, CDATA, a
// processing instruction, a child element.
std::string Ignored(Random& random);
// Attributes that no reader looks at; with mayBeLong now and then a very
// long one.
std::string Attributes(Random& random, bool mayBeLong = true);
// An end tag; the parser does not compare its name with the start tag's.
std::string EndTag(Random& random, const std::string& name);
// An element holding text, markup or white space around it. reads receives
// what the element's text reads as: white space joins it only while it stays
// within limit.
std::string Element(Random& random, const std::string& name, const Text& text, std::string* reads, size_t limit);
// An element that reads as empty: empty, white space, CDATA only or longer
// than limit.
std::string EmptyElement(Random& random, const std::string& name, size_t limit);
// depth elements nested in each other around a text.
std::string Nested(Random& random, size_t depth);
// What may stand at the top level before or after the root: a declaration,
// comments, processing instructions, document types, other elements (decoy
// holds a decoy root nested in one of them).
std::string TopLevel(Random& random, const std::string& decoy);
// A file padded with a comment to size bytes.
std::string Padded(const std::string& bytes, size_t size);

}  // namespace stress
