#pragma once

#include <string>

namespace tnfoundation {
namespace testing {

// The path of a built stand-in library, relative to the stand-ins' folder
// beside the running test program (for example L"OKM.dll").
std::wstring StandInPath(const std::wstring& relativePath);

} // namespace testing
} // namespace tnfoundation
