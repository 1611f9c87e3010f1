/*
 * Converts between UTF-16 units and single bytes for two encodings that share one implementation.
 * ISO_Latin_1 inherits the loops and differs in the limit and name it returns from its overrides.
 * ByteCount runs Encode without an output buffer, so counting and encoding follow the same rules.
 */
#include "foundation/util/ASCII.h"

#include <cstdint>
#include <new>

#include "foundation/impl/TNASCIIWrapper.h"
#include "foundation/impl/TNLiteralCache.h"

namespace tnfoundation {
namespace util {

ASCII* ASCII::Instance()
{
    // Only the pointer is a static object, so no destructor runs for the instance at exit.
    static ASCII* const instance = new (StaticStorageFor<ASCII>(), Static) ASCII();
    return instance;
}

size_t ASCII::Encode(const wchar_t* units, size_t count, uint8_t lossByte, uint8_t* out, size_t capacity,
                     size_t* bytesWritten)
{
    // A virtual call: 127 here, 255 when the object is an ISO_Latin_1.
    const uint32_t maxChar = MaxChar();
    size_t produced = 0;
    size_t consumed = 0;
    for (; consumed < count; ++consumed) {
        const uint32_t unit = static_cast<uint16_t>(units[consumed]);
        uint8_t byte = static_cast<uint8_t>(unit);
        if (unit > maxChar) {
            // With a zero loss byte, "aéb" in US-ASCII stops after one unit; with '?' it gives
            // "a?b" and consumes three. A surrogate pair gives two loss bytes.
            if (lossByte == 0)
                break;
            byte = lossByte;
        }
        if (out != nullptr) {
            // Leaves before the unit is counted, so a caller can resume at the returned index.
            if (produced >= capacity)
                break;
            out[produced] = byte;
        }
        ++produced;
    }
    *bytesWritten = produced;
    return consumed;
}

size_t ASCII::Decode(const uint8_t* bytes, size_t count, wchar_t* out, size_t capacity, size_t* unitsWritten)
{
    // Without an output buffer the capacity is ignored and the full count reported.
    const size_t units = out != nullptr && capacity < count ? capacity : count;
    if (out != nullptr) {
        for (size_t i = 0; i < units; ++i)
            out[i] = bytes[i];
    }
    *unitsWritten = units;
    return units;
}

size_t ASCII::ByteCount(const wchar_t* units, size_t count, uint8_t lossByte)
{
    size_t bytes;
    // With a zero loss byte this counts only the units before the first one above the limit.
    Encode(units, count, lossByte, nullptr, SIZE_MAX, &bytes);
    return bytes;
}

size_t ASCII::CharCount(const uint8_t*, size_t count)
{
    return count;
}

size_t ASCII::MaxBytes(size_t count)
{
    return count;
}

bool ASCII::IsASCIICompatible()
{
    return true;
}

bool ASCII::IsUnicode()
{
    return false;
}

uint32_t ASCII::MaxChar()
{
    return 127;
}

data::ITNString* ASCII::Name()
{
    return impl::TNLiteralCache::Add("US-ASCII", 8);
}

ISO_Latin_1* ISO_Latin_1::Instance()
{
    static ISO_Latin_1* const instance = new (StaticStorageFor<ISO_Latin_1>(), Static) ISO_Latin_1();
    return instance;
}

uint32_t ISO_Latin_1::MaxChar()
{
    return 255;
}

data::ITNString* ISO_Latin_1::Name()
{
    return impl::TNLiteralCache::Add("ISO-8859-1", 10);
}

} // namespace util
} // namespace tnfoundation
