#pragma once

#include <cstddef>

// Whether no element of the NUL-terminated XML text nests deeper than limit
// (a top-level element is at depth 1), scanning markup as the XML parser does.
// The XML parser recurses once per level: a caller refuses deeper input
// before parsing it, so a crafted file cannot exhaust the thread's stack.
bool NestingWithin(const char* text, size_t limit);
