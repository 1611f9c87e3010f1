/*
 * Converts between system time counts and seconds in floating point.
 */
#include "foundation/win32/TimeConversions.h"

namespace tnfoundation {
namespace win32 {

double FileTimeToSeconds(uint64_t fileTime)
{
    // 429.4967296 = 2^32 / 10^7; 11644473600 s lie between 1601 and 1970.
    const double high = static_cast<double>(static_cast<uint32_t>(fileTime >> 32));
    const double low = static_cast<double>(static_cast<uint32_t>(fileTime));
    return high * 429.4967296 + low / 10000000.0 - 11644473600.0;
}

uint32_t SecondsToTimeoutMs(double seconds)
{
    const double milliseconds = seconds * 1000.0;
    // Tested before the casts: 3000000 s makes 3000000000 ms and becomes INFINITE, while 1.2345 s
    // is cut to 1234 ms.
    if (milliseconds > 2147483647.0)
        return 0xFFFFFFFF;  // INFINITE
    return static_cast<uint32_t>(static_cast<int64_t>(milliseconds));
}

double MsToSeconds(uint32_t milliseconds)
{
    // The widened constant lies slightly above 0.001, so 1000 ms gives about 1.00000005.
    return milliseconds * static_cast<double>(0.001f);
}

} // namespace win32
} // namespace tnfoundation
