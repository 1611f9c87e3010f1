#pragma once

#include <windows.h>

#include <string>

namespace tnfoundation {
namespace testing {

// The UTF-8 form of UTF-16 text, made with the system's own converter.
inline std::string UTF8Of(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int length = static_cast<int>(text.size());
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, &bytes[0], size, nullptr, nullptr);
    return bytes;
}

} // namespace testing
} // namespace tnfoundation
