#pragma once

#include <cstdint>

namespace tnfoundation {
namespace win32 {

// A FILETIME taken as one count of 100-nanosecond units since 1601-01-01 UTC,
// as seconds since 1970-01-01 UTC.
double FileTimeToSeconds(uint64_t fileTime);
// Seconds as a wait time-out in milliseconds; INFINITE beyond 2147483647 ms.
uint32_t SecondsToTimeoutMs(double seconds);
// Milliseconds as seconds, scaled by the single-precision value of 0.001.
double MsToSeconds(uint32_t milliseconds);

} // namespace win32
} // namespace tnfoundation
