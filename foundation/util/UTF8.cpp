/*
 * Converts between UTF-16 units and UTF-8 bytes one character at a time, joining surrogate pairs
 * on the way out and splitting them on the way in. Both directions advance only past characters
 * handled whole, so the returned count tells a caller where to resume. ByteCount and CharCount run
 * the same loops with a null output, which keeps the counts in step with real conversions.
 */
#include "foundation/util/UTF8.h"

#include <new>

#include "foundation/impl/TNASCIIWrapper.h"
#include "foundation/impl/TNLiteralCache.h"

namespace tnfoundation {
namespace util {

namespace {

// Following bytes for a lead byte: 0 up to 0xBF, then 1, 2, 3, 4, 5.
int TrailingBytes(uint8_t lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

// What accumulating a sequence's unmasked bytes adds beyond its value, by
// the number of following bytes (32-bit arithmetic).
constexpr uint32_t kOffsetsFromUTF8[6] = {0x00000000u, 0x00003080u, 0x000E2080u,
                                          0x03C82080u, 0xFA082080u, 0x82082080u};
// The lead byte's mark by sequence length.
constexpr uint8_t kFirstByteMark[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

bool IsHighSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

UTF8* UTF8::Instance()
{
    static UTF8* const instance = new (StaticStorageFor<UTF8>(), Static) UTF8();
    return instance;
}

size_t UTF8::Encode(const wchar_t* units, size_t count, uint8_t, uint8_t* out, size_t capacity,
                    size_t* bytesWritten)
{
    size_t consumed = 0;
    size_t produced = 0;
    while (consumed < count && produced < capacity) {
        uint32_t value = static_cast<uint16_t>(units[consumed]);
        size_t taken = 1;
        // A pair joins into one value: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A
        // high surrogate that is the last unit counts as lone, so text passed in pieces must not
        // be cut inside a pair.
        if (IsHighSurrogate(value) && consumed + 1 < count &&
            IsLowSurrogate(static_cast<uint16_t>(units[consumed + 1]))) {
            value = 0x10000 + ((value - 0xD800) << 10) + (static_cast<uint16_t>(units[consumed + 1]) - 0xDC00);
            taken = 2;
        }
        const size_t length = value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
        if (out != nullptr) {
            // Leaves before anything is written or consumed, so the output never ends in a partial
            // character.
            if (capacity - produced < length)
                break;
            // Filled from the last byte back, six bits at a time; what remains goes under the lead
            // mark: 0x1F600 becomes F0 9F 98 80.
            for (size_t i = length - 1; i > 0; --i) {
                out[produced + i] = static_cast<uint8_t>(0x80 | (value & 0x3F));
                value >>= 6;
            }
            out[produced] = static_cast<uint8_t>(kFirstByteMark[length] | value);
        }
        produced += length;
        consumed += taken;
    }
    *bytesWritten = produced;
    return consumed;
}

size_t UTF8::Decode(const uint8_t* bytes, size_t count, wchar_t* out, size_t capacity, size_t* unitsWritten)
{
    size_t consumed = 0;
    size_t written = 0;
    while (consumed < count && (out == nullptr || written < capacity)) {
        const size_t trailing = static_cast<size_t>(TrailingBytes(bytes[consumed]));
        // An incomplete tail stays unconsumed: E2 82 alone has 1 following byte where 2 are
        // needed.
        if (count - consumed - 1 < trailing)
            break;
        uint32_t value = 0;
        for (size_t i = 0; i <= trailing; ++i)
            value = (value << 6) + bytes[consumed + i];
        // Takes off the marker bits at once: E2 82 AC accumulates to 0xE412C, and less 0xE2080
        // that is 0x20AC. Bad following bytes can wrap below zero to a huge value, which the range
        // test turns into 0xFFFD.
        value -= kOffsetsFromUTF8[trailing];
        if (value <= 0xFFFF || value > 0x10FFFF) {
            if (out != nullptr)
                out[written] = static_cast<wchar_t>(value <= 0xFFFF ? value : 0xFFFD);
            written += 1;
        } else {
            if (out != nullptr) {
                if (capacity - written < 2)
                    break;
                value -= 0x10000;
                out[written] = static_cast<wchar_t>(0xD800 + (value >> 10));
                out[written + 1] = static_cast<wchar_t>(0xDC00 + (value & 0x3FF));
            }
            written += 2;
        }
        consumed += trailing + 1;
    }
    *unitsWritten = written;
    return consumed;
}

size_t UTF8::ByteCount(const wchar_t* units, size_t count, uint8_t lossByte)
{
    size_t bytes;
    // Encode tests the capacity even when only counting, hence SIZE_MAX; Decode ignores it then,
    // so CharCount passes 0.
    Encode(units, count, lossByte, nullptr, SIZE_MAX, &bytes);
    return bytes;
}

size_t UTF8::CharCount(const uint8_t* bytes, size_t count)
{
    size_t units;
    Decode(bytes, count, nullptr, 0, &units);
    return units;
}

size_t UTF8::MaxBytes(size_t count)
{
    // The worst case is one unit giving three bytes; a surrogate pair gives four for two units.
    return 3 * count;
}

bool UTF8::IsASCIICompatible()
{
    return true;
}

bool UTF8::IsUnicode()
{
    return true;
}

uint32_t UTF8::MaxChar()
{
    return 0x10FFFF;
}

data::ITNString* UTF8::Name()
{
    return impl::TNLiteralCache::Add("UTF-8", 5);
}

} // namespace util
} // namespace tnfoundation
