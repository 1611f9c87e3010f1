#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "foundation/data/TNRange.h"
#include "foundation/util/ITNCloning.h"

namespace tnfoundation {
namespace base { class ITNAllocator; }
namespace util { class ITNEncoding; }

namespace data {

// The immutable string: UTF-16 code units behind a virtual interface, so that
// text can live inline, in someone else's memory or in an 8-bit literal.
// Creation forms with an out pointer hand over one reference; the others
// return autoreleased strings. Null string or text arguments are TNNullPtr.
class ITNString : public util::ITNCloning {
public:
    // Same text; false for anything that is not a string.
    bool Equals(ITNType* other) override;
    // At most 16 units: all of a short string, else the first and the last 8.
    uint32_t Hash() override;
    // Appends the whole text.
    void Describe(ITNStringAppender& out) override;
    // A new UTF16String with a copy of the text, one reference.
    ITNString* Clone() override;

    // NUL-terminated UTF-8 text, valid until the current pool drains (or as
    // long as the string, for strings that keep 8-bit text).
    virtual const char* UTF8CString();
    // Number of UTF-16 code units, never negative.
    virtual int32_t Length() = 0;
    // Copies the range's units into buffer, without terminator.
    virtual void GetChars(wchar_t* buffer, TNRange range);
    // TNOutOfRange unless 0 <= index < Length().
    virtual wchar_t CharAt(int32_t index) = 0;
    // NUL-terminated units: the string's own, or a copy valid until the
    // current pool drains.
    virtual const wchar_t* UTF16CString();
    // The string's own contiguous units, or null when it has none.
    virtual const wchar_t* DirectChars() = 0;
    // Converts the range into bytes of the encoding; stops at the first unit
    // that cannot be encoded (lossByte 0) or does not fit. A null out counts
    // the bytes (capacity 0). *bytesUsed is the byte count; returns the units
    // converted.
    virtual size_t GetBytes(TNRange range, util::ITNEncoding* encoding, uint8_t lossByte, uint8_t* out,
                            int64_t capacity, size_t* bytesUsed);
    // The whole text into buffer, ended by a whole NUL unit of the encoding;
    // true when every unit was converted. A size without room for the NUL
    // unit is "length < 0".
    virtual bool GetCString(char* buffer, int64_t size, util::ITNEncoding* encoding);
    // The whole text NUL-terminated in the encoding, in memory valid until the
    // current pool drains; TNException "ITNString::CString failed" when a unit
    // cannot be encoded.
    virtual const char* CString(util::ITNEncoding* encoding);

    // Copies of wide text.
    static ITNString* Create(const wchar_t* text);
    static ITNString* Create(const wchar_t* units, int64_t count);
    static void Create(ITNString** out, const wchar_t* text);
    static void Create(ITNString** out, const wchar_t* units, int64_t count);
    // Decoded UTF-8; "decode failed" for bytes left over.
    static ITNString* FromUTF8(const char* text);
    static ITNString* FromUTF8(const uint8_t* bytes, int64_t count);
    // Decoded bytes of any encoding; "decode failed" for bytes left over.
    static void FromEncoded(ITNString** out, const char* text, util::ITNEncoding* encoding);
    static void FromEncoded(ITNString** out, const uint8_t* bytes, int64_t count, util::ITNEncoding* encoding);
    static ITNString* FromEncoded(const char* text, util::ITNEncoding* encoding);
    static ITNString* FromEncoded(const uint8_t* bytes, int64_t count, util::ITNEncoding* encoding);
    // Wide text used in place; the owner frees it when the string goes.
    static ITNString* Wrap(const wchar_t* text, base::ITNAllocator* owner);
    static void Wrap(ITNString** out, const wchar_t* text, base::ITNAllocator* owner);
    static ITNString* Copy(ITNString* string);
    static void Copy(ITNString** out, ITNString* string);
    static ITNString* Concat(ITNString* first, ITNString* second);
    static ITNString* Substring(ITNString* string, TNRange range);
    // From start to the end.
    static ITNString* Substring(ITNString* string, int32_t start);
    // From start up to end (exclusive); an end below the start is out of range.
    static ITNString* Substring(ITNString* string, int32_t start, int32_t end);
    // The interned empty literal.
    static ITNString* Empty();
    // All units into buffer, without terminator.
    static void GetAllChars(ITNString* string, wchar_t* buffer);

    // The format language into a new string.
    static void Format(ITNString** out, const char* format, ...);
    static void FormatV(ITNString** out, const char* format, va_list args);
    static ITNString* Format(const char* format, ...);
    static ITNString* FormatV(const char* format, va_list args);

    // Percent encoding of the bytes of text: letters, digits and "-._~" stay,
    // a blank may become '+', everything else "%xx".
    static ITNString* URLEncode(const char* text, bool plusForSpace);
    // "%xx" becomes the byte, '+' a blank; the bytes are then read as UTF-8.
    static ITNString* URLDecode(const char* text);

protected:
    ITNString() noexcept {}

    // The string hash over the selected units (all of a string of up to 16,
    // else its first 8 and last 8) of a string of length units.
    static uint32_t HashOfUnits(uint32_t length, const wchar_t* selected);
};

} // namespace data
} // namespace tnfoundation
