// The conversions of strings to and from encoded bytes.
#include <cstdlib>
#include <cstring>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/base/ITNAutoReleasePool.h"
#include "foundation/base/Malloc.h"
#include "foundation/base/TNException.h"
#include "foundation/data/ITNString.h"
#include "foundation/impl/TNLiteralCache.h"
#include "foundation/impl/TNASCIIWrapper.h"
#include "foundation/impl/UTF16Builder.h"
#include "foundation/impl/UTF8Builder.h"
#include "foundation/util/ITNEncoding.h"
#include "foundation/util/UTF8.h"

namespace tnfoundation {
namespace data {

namespace {

// Units converted per step for strings without units of their own.
constexpr uint64_t kWindowUnits = 64;

// The bytes of a whole NUL unit of the encoding: two in UTF-16.
size_t TerminatorBytes(util::ITNEncoding* encoding)
{
    // Measures one NUL unit with the encoder itself, so the callers zero the right number of bytes
    // without knowing the encoding: 1 for UTF-8, 2 for UTF-16.
    base::CheckNotNull(encoding);
    const wchar_t nul = 0;
    return encoding->ByteCount(&nul, 1, 0);
}

} // namespace

// Converts the range piece by piece and returns how many units were converted, leaving the bytes
// they took in bytesUsed. A null out turns the call into a measurement: nothing is written, each
// piece counts as converted in full and bytesUsed becomes the size needed. With a buffer, a result
// below range.length means that the encoder stopped early; bytesUsed then covers just the bytes
// written so far.
size_t ITNString::GetBytes(TNRange range, util::ITNEncoding* encoding, uint8_t lossByte, uint8_t* out,
                           int64_t capacity, size_t* bytesUsed)
{
    base::CheckRange(range, static_cast<uint64_t>(Length()));
    // A null out passes only together with a capacity of 0, which is how a caller asks for the
    // measurement.
    base::CheckLength(capacity, out);
    base::CheckNotNull(encoding);
    base::CheckNotNull(bytesUsed);
    *bytesUsed = 0;
    size_t converted = 0;
    const wchar_t* direct = DirectChars();
    wchar_t window[kWindowUnits];
    uint64_t position = range.start;
    const uint64_t end = range.End();
    while (position < end) {
        const wchar_t* units;
        size_t count;
        // Strings that expose their units are converted in one pass. The others are copied out
        // through the window, so 150 units go as 64, 64 and 22.
        if (direct != nullptr) {
            units = direct + position;
            count = static_cast<size_t>(end - position);
        } else {
            count = static_cast<size_t>(end - position < kWindowUnits ? end - position : kWindowUnits);
            GetChars(window, TNRange(position, count));
            units = window;
        }
        size_t bytes;
        size_t consumed;
        if (out != nullptr) {
            // Each piece is written behind the earlier ones and is offered only the capacity that
            // they left.
            consumed = encoding->Encode(units, count, lossByte, out + *bytesUsed,
                                        static_cast<size_t>(capacity) - *bytesUsed, &bytes);
        } else {
            consumed = count;
            bytes = encoding->ByteCount(units, count, lossByte);
        }
        *bytesUsed += bytes;
        converted += consumed;
        position += count;
        // A piece consumed in part ends the conversion. This also keeps position right: it
        // advances by count, not by consumed, so going on after a short piece would skip units.
        if (consumed < count)
            break;
    }
    return converted;
}

// Fills a caller's buffer and terminates it even when the text does not fit; false then tells the
// caller that it was cut short.
bool ITNString::GetCString(char* buffer, int64_t size, util::ITNEncoding* encoding)
{
    base::CheckLength(size, buffer);
    const size_t terminator = TerminatorBytes(encoding);
    size_t bytes;
    // The terminator's bytes are held back from the capacity, so there is room for it after a full
    // buffer. A size smaller than the terminator makes the capacity negative, which GetBytes
    // rejects.
    const size_t converted =
        GetBytes(TNRange(0, static_cast<uint64_t>(Length())), encoding, 0, reinterpret_cast<uint8_t*>(buffer),
                 size - static_cast<int64_t>(terminator), &bytes);
    std::memset(buffer + bytes, 0, terminator);
    return converted == static_cast<size_t>(Length());
}

// Returns terminated text in memory from the autorelease pool, so the caller does not free it and
// must copy it to keep it longer than the pool does. Unlike GetCString it throws when some unit
// was not converted, and never returns shortened text.
const char* ITNString::CString(util::ITNEncoding* encoding)
{
    const size_t terminator = TerminatorBytes(encoding);
    const size_t length = static_cast<size_t>(Length());
    // Sized for the encoding's worst case, which saves a measuring pass at the price of some
    // unused bytes.
    const size_t size = encoding->MaxBytes(length) + terminator;
    uint8_t* text = static_cast<uint8_t*>(base::ITNAutoReleasePool::Allocate(size, base::Malloc::Default()));
    size_t bytes;
    if (GetBytes(TNRange(0, length), encoding, 0, text, static_cast<int64_t>(size - terminator), &bytes) != length)
        base::ThrowExceptionF("ITNString::CString failed");
    std::memset(text + bytes, 0, terminator);
    return reinterpret_cast<const char*>(text);
}

const char* ITNString::UTF8CString()
{
    return CString(util::UTF8::Instance());
}

// The other FromEncoded forms and the FromUTF8 ones end here. Decoding goes into a local builder
// and out is set by the final Detach, so a decoding failure that throws leaves out untouched.
void ITNString::FromEncoded(ITNString** out, const uint8_t* bytes, int64_t count, util::ITNEncoding* encoding)
{
    base::CheckNotNull(out);
    impl::UTF16Builder text(0);
    text.AppendEncoded(bytes, count, encoding);
    text.Detach(out);
}

void ITNString::FromEncoded(ITNString** out, const char* text, util::ITNEncoding* encoding)
{
    // Has to come before strlen, which cannot take a null pointer.
    base::CheckNotNull(text);
    FromEncoded(out, reinterpret_cast<const uint8_t*>(text), static_cast<int64_t>(std::strlen(text)), encoding);
}

ITNString* ITNString::FromEncoded(const uint8_t* bytes, int64_t count, util::ITNEncoding* encoding)
{
    ITNString* string;
    FromEncoded(&string, bytes, count, encoding);
    // The out form hands over one reference; passing it to the pool means that callers of this
    // form must retain the string to keep it.
    return AutoRelease(string);
}

ITNString* ITNString::FromEncoded(const char* text, util::ITNEncoding* encoding)
{
    ITNString* string;
    FromEncoded(&string, text, encoding);
    return AutoRelease(string);
}

ITNString* ITNString::FromUTF8(const char* text)
{
    return FromEncoded(text, util::UTF8::Instance());
}

ITNString* ITNString::FromUTF8(const uint8_t* bytes, int64_t count)
{
    return FromEncoded(bytes, count, util::UTF8::Instance());
}

// Escapes each byte outside the unreserved set as a percent sign and two lowercase hex digits. It
// works on bytes, not characters, so a two-byte UTF-8 character becomes two escapes: C3 A9 gives
// %c3%a9.
ITNString* ITNString::URLEncode(const char* text, bool plusForSpace)
{
    static const char kDigits[] = "0123456789abcdef";
    base::CheckNotNull(text);
    const size_t length = std::strlen(text);
    // The worst case is three units for each byte, when everything is escaped.
    impl::UTF16Builder encoded(static_cast<int64_t>(length) * 3);
    for (const char* cursor = text; *cursor != 0; ++cursor) {
        const unsigned char byte = static_cast<unsigned char>(*cursor);
        // strchr would also find the terminating NUL of its set, but the loop ends before a zero
        // byte gets here.
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                (byte >= '0' && byte <= '9') || std::strchr("-._~", byte) != nullptr;
        if (unreserved) {
            encoded.AppendChar(byte);
        } else if (byte == ' ' && plusForSpace) {
            encoded.AppendChar(L'+');
        } else {
            // The high four bits pick the first digit and the low four the second: 0x2F gives 2
            // and f.
            const wchar_t escape[] = {L'%', static_cast<wchar_t>(kDigits[byte >> 4]),
                                      static_cast<wchar_t>(kDigits[byte & 0xF])};
            encoded.AppendChars(escape, 3);
        }
    }
    return encoded.DetachAutoreleased();
}

// Collects the decoded bytes first and reads them as UTF-8 only at the end, because the bytes of
// one character can be spread over several escapes.
ITNString* ITNString::URLDecode(const char* text)
{
    base::CheckNotNull(text);
    impl::UTF8BuilderT<1023> decoded;
    for (const char* cursor = text; *cursor != 0;) {
        char byte = *cursor;
        // An escape needs two more characters. They are tested in order, so nothing past the NUL
        // is read, and a percent sign too near the end is kept as it is: "5%" stays "5%".
        if (byte == '%' && cursor[1] != 0 && cursor[2] != 0) {
            const char digits[] = {cursor[1], cursor[2], 0};
            byte = static_cast<char>(std::strtol(digits, nullptr, 16));
            cursor += 3;
        } else {
            // Only a literal plus becomes a space; an escaped one, %2B, took the other branch and
            // stays a plus.
            if (byte == '+')
                byte = ' ';
            ++cursor;
        }
        decoded.AppendASCII(&byte, 1);
    }
    decoded.Bytes()[decoded.Length()] = 0;
    return FromUTF8(decoded.Bytes());
}

} // namespace data
} // namespace tnfoundation
