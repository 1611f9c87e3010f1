#pragma once

#include <string>

namespace tnfoundation {
namespace testing {

// The UTF-8 form of UTF-16 text, made with the system's converter.
std::string WideToUTF8(const std::wstring& text);
// The UTF-16 form of UTF-8 text, likewise.
std::wstring WideFromUTF8(const std::string& text);

} // namespace testing
} // namespace tnfoundation
