#include "catalogue/TextConversions.h"

#include <windows.h>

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
    // Written here rather than by the system's converter: a products list of
    // a thousand products is converted at every change, and the system's
    // form needs a zeroed buffer of three bytes a unit first. The room kept
    // is always at least a byte for each unit left, so an ASCII unit is
    // written without a test; a wider unit first makes sure of its own four
    // bytes beside that, growing the text by twice what is left.
    std::string converted(count, '\0');
    char* out = &converted[0];
    char* end = out + count;
    const auto room = [&](size_t unitsLeft) {
        if (static_cast<size_t>(end - out) >= unitsLeft + 3)
            return;
        const size_t written = static_cast<size_t>(out - converted.data());
        converted.resize(written + 2 * unitsLeft + 4);
        out = &converted[0] + written;
        end = &converted[0] + converted.size();
    };
    for (size_t i = 0; i < count; ++i) {
        // Four ASCII units at a time while they last: most of a list is markup.
        for (uint64_t four; i + 4 <= count; i += 4, out += 4) {
            std::memcpy(&four, text + i, sizeof four);
            if (four & 0xFF80FF80FF80FF80ull)
                break;
            out[0] = static_cast<char>(four);
            out[1] = static_cast<char>(four >> 16);
            out[2] = static_cast<char>(four >> 32);
            out[3] = static_cast<char>(four >> 48);
        }
        if (i == count)
            break;
        uint32_t unit = static_cast<uint16_t>(text[i]);
        if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
            continue;
        }
        room(count - i);
        if (unit < 0x800) {
            *out++ = static_cast<char>(0xC0 | unit >> 6);
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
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
                ++i;
                continue;
            }
            unit = 0xFFFD;  // an unpaired surrogate
        }
        *out++ = static_cast<char>(0xE0 | unit >> 12);
        *out++ = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (unit & 0x3F));
    }
    converted.resize(static_cast<size_t>(out - converted.data()));
    return converted;
}
