/*
 * Searches, tests, splits, trims, case-maps and parses strings through the string interface,
 * leaving the input unchanged. Searches, prefix and suffix tests and Split all end in Find, which
 * scans by pointer when both strings expose direct units and through unit windows otherwise.
 * Trimming and case mapping copy the text into a builder, run one edit there and detach the
 * result. The number readers turn the text into ASCII in a small buffer and hand it to a C parser;
 * strict and lenient forms differ only in what happens when no number is found.
 */
#include "foundation/data/StringOperations.h"

#include <cstdlib>
#include <cwctype>

#include "foundation/Ref.h"
#include "foundation/base/ArgumentChecks.h"
#include "foundation/data/ITNString.h"
#include "foundation/data/MutableList.h"
#include "foundation/data/MutableString.h"
#include "foundation/data/UTF16String.h"
#include "foundation/impl/UTF16Builder.h"
#include "foundation/impl/UnitWindow.h"
#include "foundation/system/PosixDomain.h"
#include "foundation/util/ASCII.h"

namespace tnfoundation {
namespace data {

namespace {

// The first position p, from 0 on, at which the count units of pattern
// equal the units of text from p on, with p < length and p + count <= length;
// -1 when there is none.
template <class Text, class Pattern>
int64_t FirstMatch(Text text, int64_t length, Pattern pattern, int64_t count)
{
    // With length 5 and count 2, p runs from 0 to 3. An empty pattern matches at 0 without reading
    // a unit, but not in an empty text, where the loop never starts.
    for (int64_t p = 0; p < length && p + count <= length; ++p) {
        int64_t i = 0;
        while (i < count && text(p + i) == pattern(i))
            ++i;
        if (i == count)
            return p;
    }
    return -1;
}

// FirstMatch of needle in the range of string (which lies inside it): by
// pointers when both have direct units, else through windows of units.
int64_t Find(ITNString* string, TNRange range, ITNString* needle)
{
    // The range lies inside a string whose length is an int32_t, so the cast loses nothing. Signed
    // 64-bit counts keep p + count from overflowing in FirstMatch.
    const int64_t length = static_cast<int32_t>(range.length);
    const int64_t count = needle->Length();
    if (count > length)
        return -1;
    const wchar_t* text = string->DirectChars();
    const wchar_t* units = needle->DirectChars();
    if (text != nullptr && units != nullptr) {
        // Positions are counted from the start of the range, not of the string; IndexOf adds
        // range.start back.
        text += range.start;
        return FirstMatch([text](int64_t i) { return text[i]; }, length, [units](int64_t i) { return units[i]; },
                          count);
    }
    impl::UnitWindow textWindow(string, range);
    impl::UnitWindow unitWindow(needle, TNRange(0, static_cast<uint64_t>(count)));
    return FirstMatch([&textWindow](int64_t i) { return textWindow.At(static_cast<uint64_t>(i)); }, length,
                      [&unitWindow](int64_t i) { return unitWindow.At(static_cast<uint64_t>(i)); }, count);
}

// Whether pattern fills the string's units from position on; the caller has made sure it fits.
bool OccursAt(ITNString* string, uint64_t position, ITNString* pattern)
{
    const uint64_t length = static_cast<uint64_t>(pattern->Length());
    // An empty pattern is answered here because Find over an empty range gives -1. Otherwise the
    // range is exactly as long as the pattern, so 0 is the only position that can match.
    return length == 0 || Find(string, TNRange(position, length), pattern) == 0;
}

// A copy of the string's text edited in a builder, autoreleased.
ITNString* EditedCopy(ITNString* string, void (impl::UTF16Builder::*edit)())
{
    impl::UTF16BuilderT<255> text;
    text.Append(string, TNRange(0, static_cast<uint64_t>(string->Length())));
    (text.*edit)();
    return text.DetachAutoreleased();
}

// Room for 31 characters of a number and the terminator.
constexpr int64_t kNumberBuffer = 32;

// Runs read on the string's first 31 units as ASCII text. Without a
// function name the number is lenient; with one, text that holds no number
// raises the Posix-domain error naming it.
template <class Number, class Read>
Number ReadNumber(ITNString* string, const char* strictFunction, Read read)
{
    base::CheckNotNull(string);
    char buffer[kNumberBuffer];
    string->GetCString(buffer, kNumberBuffer, util::ASCII::Instance());
    // The C parsers accept a null end pointer and return 0 when no number starts the text, which
    // is the lenient answer.
    if (strictFunction == nullptr)
        return static_cast<Number>(read(buffer, nullptr));
    // The parser moves end past the last character it used: "12ab" gives 12 with end at buffer +
    // 2, and the rest is ignored. For "ab" end stays at buffer, which is how a missing number is
    // told from a real 0.
    char* end = buffer;
    const Number number = static_cast<Number>(read(buffer, &end));
    if (end == buffer)
        system::ThrowPosixCallError(strictFunction);
    return number;
}

double ReadDouble(ITNString* string, const char* strictFunction)
{
    return ReadNumber<double>(string, strictFunction,
                              [](const char* text, char** end) { return std::strtod(text, end); });
}

// A long has 32 bits on Windows, so the narrowing keeps strtol's result. Numbers out of range are
// clamped and raise nothing: "3000000000" in base 10 gives 2147483647.
int32_t ReadInt(ITNString* string, int32_t base, const char* strictFunction)
{
    return ReadNumber<int32_t>(string, strictFunction,
                               [base](const char* text, char** end) { return std::strtol(text, end, base); });
}

// Numbers out of range are clamped to INT64_MIN or INT64_MAX, in the strict form too.
int64_t ReadInt64(ITNString* string, int32_t base, const char* strictFunction)
{
    return ReadNumber<int64_t>(string, strictFunction,
                               [base](const char* text, char** end) { return _strtoi64(text, end, base); });
}

} // namespace

// Before C++17 a static constexpr member needs this definition once it is bound to a reference, as
// copying it does.
constexpr TNRange StringOperations::kNotFound;

TNRange StringOperations::IndexOf(ITNString* string, ITNString* needle)
{
    // Checked here as well, because Length() is called before the other overload can test the
    // string.
    base::CheckNotNull(string);
    return IndexOf(string, needle, TNRange(0, static_cast<uint64_t>(string->Length())));
}

TNRange StringOperations::IndexOf(ITNString* string, ITNString* needle, TNRange range)
{
    base::CheckNotNull(string);
    base::CheckNotNull(needle);
    base::CheckRange(range, static_cast<uint64_t>(string->Length()));
    const int64_t position = Find(string, range, needle);
    if (position < 0)
        return kNotFound;
    // For "b" in "abcb" with the range starting at 2, Find answers 1 and the result starts at 3.
    return TNRange(range.start + static_cast<uint64_t>(position), static_cast<uint64_t>(needle->Length()));
}

bool StringOperations::HasPrefix(ITNString* string, ITNString* prefix)
{
    base::CheckNotNull(string);
    base::CheckNotNull(prefix);
    // The length test comes first, so the range given to Find stays inside the string. An empty
    // prefix is accepted for every string, the empty one included.
    return prefix->Length() <= string->Length() && OccursAt(string, 0, prefix);
}

bool StringOperations::HasSuffix(ITNString* string, ITNString* suffix)
{
    base::CheckNotNull(string);
    base::CheckNotNull(suffix);
    const int32_t length = string->Length();
    const int32_t suffixLength = suffix->Length();
    // A suffix of 3 units in a string of 10 is compared at position 7. The length test keeps the
    // difference from going negative before it is cast to unsigned.
    return suffixLength <= length && OccursAt(string, static_cast<uint64_t>(length - suffixLength), suffix);
}

bool StringOperations::IsEmpty(ITNString* string)
{
    base::CheckNotNull(string);
    return string->Length() == 0;
}

MutableList* StringOperations::Split(ITNString* string, ITNString* separator)
{
    base::CheckNotNull(string);
    base::CheckNotNull(separator);
    const uint64_t length = static_cast<uint64_t>(string->Length());
    // An empty separator would be found at the same place for ever.
    const bool searchable = separator->Length() != 0;
    // After a separator at the very end of the text, from equals length and the range is empty; a
    // non-empty separator is not found there, which ends the loop.
    auto search = [&](uint64_t from) {
        return searchable ? IndexOf(string, separator, TNRange(from, length - from)) : kNotFound;
    };
    MutableList* pieces = MutableList::Create(0);
    auto addPiece = [&](uint64_t from, uint64_t to) {
        // Substring hands over one reference; the Ref gives it up when the lambda ends, also when
        // AddItems throws.
        Ref<ITNType> piece(UTF16String::Substring(string, TNRange(from, to - from)));
        ITNType* item = piece.Get();
        pieces->AddItems(1, &item);
    };
    uint64_t position = 0;
    // Splitting "a,,b" at "," finds separators at 1 and 2, so position goes from 0 to 2 to 3 and
    // the loop adds "a" and an empty piece.
    for (TNRange found = search(0); IsFound(found); found = search(position)) {
        addPiece(position, found.start);
        position = found.End();
    }
    // What follows the last separator is added even when empty, so the list holds at least one
    // piece: "a," gives "a" and "".
    addPiece(position, length);
    return pieces;
}

ITNString* StringOperations::Trim(ITNString* string)
{
    base::CheckNotNull(string);
    const int32_t length = string->Length();
    // The length is tested first, so CharAt is not asked for a unit of an empty string. Text with
    // nothing to trim skips the builder; for a UTF16Base the clone is just one more reference.
    if (length == 0 || (!std::iswspace(string->CharAt(0)) && !std::iswspace(string->CharAt(length - 1))))
        return ITNType::AutoRelease(string->Clone());
    return EditedCopy(string, &impl::UTF16Builder::Trim);
}

ITNString* StringOperations::ToLower(ITNString* string)
{
    base::CheckNotNull(string);
    return EditedCopy(string, &impl::UTF16Builder::ToLowerCase);
}

ITNString* StringOperations::ToUpper(ITNString* string)
{
    base::CheckNotNull(string);
    return EditedCopy(string, &impl::UTF16Builder::ToUpperCase);
}

MutableString* StringOperations::MutableCopy(ITNString* string)
{
    base::CheckNotNull(string);
    MutableString* copy = MutableString::Create(0);
    copy->Append(string);
    return copy;
}

ITNString* StringOperations::DirectCopy(ITNString* string)
{
    base::CheckNotNull(string);
    if (string->DirectChars() != nullptr) {
        ITNString* clone = ITNType::AutoRelease(string->Clone());
        // Clone may give a different object, so its units are tested too; a clone without direct
        // units falls through to the copy below.
        if (clone->DirectChars() != nullptr)
            return clone;
    }
    return ITNType::AutoRelease(UTF16String::Substring(string, TNRange(0, static_cast<uint64_t>(string->Length()))));
}

double StringOperations::ToDouble(ITNString* string)
{
    return ReadDouble(string, nullptr);
}

int32_t StringOperations::ToInt(ITNString* string)
{
    return ReadInt(string, 10, nullptr);
}

int64_t StringOperations::ToInt64(ITNString* string)
{
    return ReadInt64(string, 10, nullptr);
}

double StringOperations::ParseDouble(ITNString* string)
{
    return ReadDouble(string, "strtod");
}

int32_t StringOperations::ParseInt(ITNString* string, int32_t base)
{
    return ReadInt(string, base, "strtol");
}

// The error names strtoll, while the reading itself is done by _strtoi64.
int64_t StringOperations::ParseInt64(ITNString* string, int32_t base)
{
    return ReadInt64(string, base, "strtoll");
}

} // namespace data
} // namespace tnfoundation
