#pragma once

#include <cstdint>
#include <string>

namespace tnfoundation {
namespace testing {

// Sets the last-write time of a file or folder exactly, in 100-nanosecond
// units since 1601 as a FILETIME counts them; folder times then no longer
// depend on when the test made its entries.
void SetWriteTime(const std::wstring& path, uint64_t fileTime);
// The last-write time in the same units; 0 when it cannot be read.
uint64_t WriteTime(const std::wstring& path);

} // namespace testing
} // namespace tnfoundation
