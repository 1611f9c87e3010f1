#pragma once

#include <string>

namespace tnfoundation {
namespace testing {

// Creates or replaces the file with the bytes, in one write; readers may
// share it meanwhile. A failure of the test when it cannot be written.
void WriteFileBytes(const std::wstring& path, const std::string& bytes);

} // namespace testing
} // namespace tnfoundation
