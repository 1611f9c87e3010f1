#include "catalogue/TextConversions.h"

#include <windows.h>

#include <climits>

namespace {

// The converted text through convert(in, count, out, size), the system's
// two-pass form: a null out asks for the size. Each input unit gives at most
// maxPerUnit output units, so one call into a buffer of that size does where
// it fits the system's sizes: a products list is converted at every change.
// Empty when there is nothing to convert or the conversion fails.
template <class Out, class In, class Convert>
Out ConvertCounted(const In* text, size_t count, size_t maxPerUnit, Convert convert)
{
    // The system counts in signed 32 bits: a longer text cannot be converted
    // whole, and a wrapped count would convert some other part of it.
    if (count == 0 || count > static_cast<size_t>(INT_MAX))
        return Out();
    const int inCount = static_cast<int>(count);
    const bool bounded = count <= static_cast<size_t>(INT_MAX) / maxPerUnit;
    const int size = bounded ? static_cast<int>(count * maxPerUnit) : convert(text, inCount, nullptr, 0);
    if (size < 1)
        return Out();
    Out converted(static_cast<size_t>(size), typename Out::value_type());
    const int n = convert(text, inCount, &converted[0], size);
    if (n < 1)
        return Out();
    converted.resize(static_cast<size_t>(n));
    return converted;
}

// UTF-8 text converted with the given flags of the system's converter.
std::wstring ConvertUTF8(const std::string& text, DWORD flags)
{
    // A byte gives at most one UTF-16 unit.
    return ConvertCounted<std::wstring>(text.data(), text.size(), 1,
                                        [flags](const char* in, int inCount, wchar_t* out, int outSize) {
                                            return ::MultiByteToWideChar(CP_UTF8, flags, in, inCount, out, outSize);
                                        });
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
    // Without WC_ERR_INVALID_CHARS the system writes U+FFFD for an unpaired
    // surrogate instead of failing the whole text. A unit gives at most
    // three bytes (a surrogate pair four, two a unit).
    return ConvertCounted<std::string>(text, count, 3, [](const wchar_t* in, int inCount, char* out, int outSize) {
        return ::WideCharToMultiByte(CP_UTF8, 0, in, inCount, out, outSize, nullptr, nullptr);
    });
}
