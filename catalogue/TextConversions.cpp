#include "catalogue/TextConversions.h"

#include <windows.h>

#include <emmintrin.h>

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// UTF-8 text converted with the given flags of the system's converter.
// Empty when there is nothing to convert or the conversion fails.
std::wstring ConvertUTF8(const std::string& text, DWORD flags)
{
    // The system counts in signed 32 bits: a longer text cannot be converted
    // whole, and a wrapped count would convert some other part of it.
    if (text.empty() || text.size() > static_cast<size_t>(INT_MAX))
        return std::wstring();
    // A byte gives at most one UTF-16 unit: one call into a buffer of the
    // text's size does.
    const int size = static_cast<int>(text.size());
    std::wstring converted(text.size(), L'\0');
    const int n = ::MultiByteToWideChar(CP_UTF8, flags, text.data(), size, &converted[0], size);
    if (n < 1)
        return std::wstring();
    converted.resize(static_cast<size_t>(n));
    return converted;
}

}  // namespace

std::wstring UTF8ToWide(const std::string& text)
{
    return ConvertUTF8(text, 0);
}

std::wstring StrictUTF8ToWide(const std::string& text)
{
    return ConvertUTF8(text, MB_ERR_INVALID_CHARS);
}

std::string WideToUTF8(const wchar_t* text, size_t count)
{
    return WideToUTF8(text, count, MarkupWatch());
}

std::string WideToUTF8(const wchar_t* text, size_t count, const MarkupWatch& watch)
{
    // Written here rather than by the system's converter: a products list of
    // a thousand products is converted at every change, and the system's
    // form needs a zeroed buffer of three bytes a unit first. The text is
    // made with a byte a unit, exact for ASCII; the first wider unit grows
    // it once to three bytes for each unit left, the most they can take.
    std::string converted(count, '\0');
    char* out = &converted[0];
    bool grown = false;
    const auto grow = [&](size_t unitsLeft) {
        if (grown)
            return;
        grown = true;
        const size_t written = static_cast<size_t>(out - converted.data());
        converted.resize(written + 3 * unitsLeft);
        out = &converted[0] + written;
    };
    // The next unit at which a '<' goes to the watch; count once it is done.
    size_t watched = watch ? 0 : count;
    const auto markup = [&](size_t at) {
        const wchar_t* resume = watch(text + at);
        watched = resume ? static_cast<size_t>(resume - text) : count;
    };
    const __m128i wideBits = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i opens = _mm_set1_epi16('<');
    for (size_t i = 0; i < count;) {
        // Eight ASCII units at a time while they last (most of a list is
        // markup), each '<' among them that the watch is to see found in
        // the same step.
        while (i + 8 <= count) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, wideBits), _mm_setzero_si128())) != 0xFFFF)
                break;
            // Two mask bits a unit; those of the units before the watched one cleared.
            unsigned open = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, opens)));
            if (watched > i)
                open = watched - i >= 8 ? 0 : open & ~((1u << 2 * (watched - i)) - 1);
            // All eight are written; the room of a byte a unit left holds them.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
            if (open) {
                const size_t before = static_cast<size_t>(__builtin_ctz(open)) / 2;
                i += before;
                out += before;
                markup(i);
                *out++ = '<';
                ++i;
                continue;
            }
            i += 8;
            out += 8;
        }
        if (i == count)
            break;
        uint32_t unit = static_cast<uint16_t>(text[i]);
        if (unit < 0x80) {
            if (unit == '<' && i >= watched)
                markup(i);
            *out++ = static_cast<char>(unit);
            ++i;
            continue;
        }
        grow(count - i);
        if (unit < 0x800) {
            *out++ = static_cast<char>(0xC0 | unit >> 6);
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
            ++i;
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            const uint32_t next = i + 1 < count ? static_cast<uint16_t>(text[i + 1]) : 0;
            if (unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
                const uint32_t point = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
                *out++ = static_cast<char>(0xF0 | point >> 18);
                *out++ = static_cast<char>(0x80 | (point >> 12 & 0x3F));
                *out++ = static_cast<char>(0x80 | (point >> 6 & 0x3F));
                *out++ = static_cast<char>(0x80 | (point & 0x3F));
                i += 2;
                continue;
            }
            unit = 0xFFFD;  // an unpaired surrogate
        }
        *out++ = static_cast<char>(0xE0 | unit >> 12);
        *out++ = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        ++i;
    }
    converted.resize(static_cast<size_t>(out - converted.data()));
    return converted;
}
