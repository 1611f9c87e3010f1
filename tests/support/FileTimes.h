#pragma once

#include <cstdint>
#include <string>

namespace tnfoundation {
namespace testing {

// FILETIME of 1970-01-01 00:00:00 UTC, in 100-nanosecond units since 1601.
constexpr uint64_t kFileTimeOf1970 = 116444736000000000ull;

// Sets the last-write time of a file or folder exactly (a folder's is moved
// only by created, renamed or deleted entries otherwise).
void SetWriteTime(const std::wstring& path, uint64_t fileTime);

} // namespace testing
} // namespace tnfoundation
