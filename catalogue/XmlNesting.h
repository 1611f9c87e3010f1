#pragma once

#include <cstddef>
#include <string>

// Whether no element of the NUL-terminated XML text nests deeper than limit
// (a top-level element is at depth 1), scanning markup as the XML parser does.
// The XML parser recurses once per level: a caller refuses deeper input
// before parsing it, so a crafted file cannot exhaust the thread's stack.
bool NestingWithin(const char* text, size_t limit);
// utf8 := the UTF-8 form of the NUL-terminated UTF-16 XML text, its NUL
// included, made in the same pass as the test of NestingWithin, whose answer
// this is. The text is converted whole whatever the answer.
bool UTF8WithinNesting(const wchar_t* text, size_t limit, std::string& utf8);
