// The text conversions at the borders of the system and the family's
// libraries, between UTF-8 and UTF-16. None of them throws, short of running
// out of memory.
#pragma once

#include <cstddef>
#include <string>

// The UTF-16 form of UTF-8 text; undecodable bytes become replacement
// characters, embedded NULs are kept. Empty when the text is empty or does
// not convert.
std::wstring UTF8ToWide(const std::string& text);
// The same, refusing malformed text: empty also when any byte sequence is
// not well-formed UTF-8 (overlong forms, surrogates and code points beyond
// U+10FFFF included).
std::wstring StrictUTF8ToWide(const std::string& text);

// The UTF-8 form of count UTF-16 units; each unpaired surrogate becomes
// U+FFFD, so the result is always well-formed. Empty when count is 0.
std::string WideToUTF8(const wchar_t* text, size_t count);
