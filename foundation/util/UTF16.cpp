/*
 * Converts between UTF-16 units in memory and byte pairs in either byte order. Encode and Decode
 * limit the count to what input and output both hold, then share CopyUnits, which swaps bytes when
 * the virtual IsFlipped says so; the big-endian class therefore overrides just that and the name.
 * Surrogates are copied unchecked, paired or not.
 */
#include "foundation/util/UTF16.h"

#include <cstring>
#include <new>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/impl/TNASCIIWrapper.h"
#include "foundation/impl/TNLiteralCache.h"

namespace tnfoundation {
namespace util {

namespace {

// Copies count units of two bytes each, swapping the bytes when asked.
void CopyUnits(void* to, const void* from, size_t count, bool swap)
{
    // memcpy accepts byte buffers at odd addresses. The swap then happens in the destination, so
    // the source is untouched: 41 00 becomes 00 41.
    std::memcpy(to, from, count * 2);
    if (!swap)
        return;
    uint8_t* bytes = static_cast<uint8_t*>(to);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t low = bytes[2 * i];
        bytes[2 * i] = bytes[2 * i + 1];
        bytes[2 * i + 1] = low;
    }
}

} // namespace

UTF16* UTF16::Instance()
{
    static UTF16* const instance = new (StaticStorageFor<UTF16>(), Static) UTF16();
    return instance;
}

size_t UTF16::Encode(const wchar_t* units, size_t count, uint8_t, uint8_t* out, size_t capacity,
                     size_t* bytesWritten)
{
    base::CheckNotNull(out);
    // Halving the capacity avoids overflow in 2 * count and keeps units whole: 5 bytes of room for
    // 4 units give n = 2 and 4 bytes written.
    const size_t n = capacity / 2 < count ? capacity / 2 : count;
    CopyUnits(out, units, n, IsFlipped());
    *bytesWritten = 2 * n;
    return n;
}

size_t UTF16::Decode(const uint8_t* bytes, size_t count, wchar_t* out, size_t capacity, size_t* unitsWritten)
{
    base::CheckNotNull(out);
    // 5 bytes with room for 10 units give n = 2; the return value 4 tells the caller that one byte
    // remains.
    const size_t n = capacity < count / 2 ? capacity : count / 2;
    CopyUnits(out, bytes, n, IsFlipped());
    *unitsWritten = n;
    return 2 * n;
}

size_t UTF16::ByteCount(const wchar_t*, size_t count, uint8_t)
{
    return 2 * count;
}

size_t UTF16::CharCount(const uint8_t*, size_t count)
{
    return count / 2;
}

size_t UTF16::MaxBytes(size_t count)
{
    return 2 * count;
}

bool UTF16::IsASCIICompatible()
{
    return false;
}

bool UTF16::IsUnicode()
{
    return true;
}

uint32_t UTF16::MaxChar()
{
    return 0x10FFFF;
}

data::ITNString* UTF16::Name()
{
    return impl::TNLiteralCache::Add("UTF-16LE", 8);
}

bool UTF16::IsFlipped()
{
    return false;
}

UTF16_Flipped* UTF16_Flipped::Instance()
{
    static UTF16_Flipped* const instance = new (StaticStorageFor<UTF16_Flipped>(), Static) UTF16_Flipped();
    return instance;
}

data::ITNString* UTF16_Flipped::Name()
{
    return impl::TNLiteralCache::Add("UTF-16BE", 8);
}

bool UTF16_Flipped::IsFlipped()
{
    return true;
}

} // namespace util
} // namespace tnfoundation
