/*
 * Converts text between UTF-16 and UTF-8 by calling the Windows converter twice: the first call,
 * given no buffer, returns the size, and the second fills a string of that size.
 */
#include "support/UTF8Text.h"

#include <windows.h>

namespace tnfoundation {
namespace testing {

std::string WideToUTF8(const std::wstring& text)
{
    const int length = static_cast<int>(text.size());
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size > 0 ? size : 0), '\0');
    // Empty text or a failed conversion gives size 0, so the result is empty.
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, &utf8[0], size, nullptr, nullptr);
    return utf8;
}

std::wstring WideFromUTF8(const std::string& text)
{
    const int length = static_cast<int>(text.size());
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, &wide[0], size);
    return wide;
}

} // namespace testing
} // namespace tnfoundation
