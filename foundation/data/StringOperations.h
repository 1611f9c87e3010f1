#pragma once

#include <cstdint>

#include "foundation/data/TNRange.h"

namespace tnfoundation {
namespace data {

class ITNString;
class MutableList;
class MutableString;

// Text operations over strings: searching, prefix and suffix tests,
// splitting, trimming, case mapping and reading numbers. They never change
// the string and return autoreleased results. Comparisons are exact, unit by
// unit. A null string, needle, prefix, suffix or separator is TNNullPtr.
// (Formatting into a new string is ITNString::Format.)
class StringOperations {
public:
    // What a search that finds nothing answers.
    static constexpr TNRange kNotFound{UINT64_MAX, 0};

    static bool IsFound(TNRange range) { return range.start != kNotFound.start; }

    // The first occurrence in the whole string.
    static TNRange IndexOf(ITNString* string, ITNString* needle);
    // The first occurrence that lies inside the range, counted from the
    // string's start; an empty needle is found at the start of a non-empty range.
    static TNRange IndexOf(ITNString* string, ITNString* needle, TNRange range);
    static bool HasPrefix(ITNString* string, ITNString* prefix);
    static bool HasSuffix(ITNString* string, ITNString* suffix);
    static bool IsEmpty(ITNString* string);

    // The pieces between separators, empty pieces included. An empty
    // separator matches nothing: the list holds the whole string.
    static MutableList* Split(ITNString* string, ITNString* separator);
    // Without leading and trailing white space; the string itself (an
    // immutable one) when there is none.
    static ITNString* Trim(ITNString* string);
    static ITNString* ToLower(ITNString* string);
    static ITNString* ToUpper(ITNString* string);
    static MutableString* MutableCopy(ITNString* string);
    // An immutable string with directly addressable units: the string
    // itself when it has them and never changes, else a copy.
    static ITNString* DirectCopy(ITNString* string);

    // Numbers read from the first 31 units; the lenient forms answer 0 for
    // text without a number, the strict ones raise the Posix-domain error of
    // the function they name ("strtod", "strtol", "strtoll"). Base 0 reads
    // the 0x and 0 prefixes.
    static double ToDouble(ITNString* string);
    static int32_t ToInt(ITNString* string);
    static int64_t ToInt64(ITNString* string);
    static double ParseDouble(ITNString* string);
    static int32_t ParseInt(ITNString* string, int32_t base);
    static int64_t ParseInt64(ITNString* string, int32_t base);
};

} // namespace data
} // namespace tnfoundation
