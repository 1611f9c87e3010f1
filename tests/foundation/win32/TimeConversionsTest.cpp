/*
 * Checks the conversions from file times and milliseconds to seconds, and from seconds to
 * millisecond timeouts, including rounding and the ends of the ranges.
 */
#include "foundation/win32/TimeConversions.h"

#include <gtest/gtest.h>

#include <limits>

namespace tnfoundation {
namespace win32 {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(TimeConversionsTest, FileTimeToSeconds)
{
    // File times count 100 ns steps, so 15000000 steps past the zero point make 1.5 seconds. Times
    // before it must come out negative, not wrap round as unsigned.
    const struct {
        uint64_t fileTime;
        double seconds;
    } cases[] = {
        {116444736000000000ull, 0.0},
        {116444736000000000ull + 15000000ull, 1.5},
        {116444736000000000ull - 10000000ull, -1.0},
        {0, -11644473600.0},
        {116444736000000000ull + 10000000000000000ull, 1e9},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.seconds, FileTimeToSeconds(c.fileTime)) << c.fileTime;
    // Exact here, whereas the comparison in the loop tolerates a few units in the last place.
    EXPECT_EQ(0.0, FileTimeToSeconds(116444736000000000ull));
    // Both halves count as unsigned.
    EXPECT_GT(FileTimeToSeconds(0xFFFFFFFFFFFFFFFFull), 1.8e12);
}

TEST(TimeConversionsTest, SecondsToTimeoutMs)
{
    // Fractions of a millisecond are cut off: 0.0009 s is 0.9 ms and gives 0. From 2147483.648 s,
    // which is 2^31 ms, the result is 0xFFFFFFFF, the system's infinite timeout.
    const struct {
        double seconds;
        uint32_t milliseconds;
    } cases[] = {
        {1.5, 1500},          {0.0009, 0},          {0.0, 0},
        {2147483.0, 2147483000}, {2147483.648, 0xFFFFFFFF}, {1e12, 0xFFFFFFFF},
        {kInfinity, 0xFFFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.milliseconds, SecondsToTimeoutMs(c.seconds)) << c.seconds;
}

TEST(TimeConversionsTest, MsToSecondsUsesTheSinglePrecisionMillisecond)
{
    // The factor is 0.001 as a float widened to double, so a plain 0.001 would fail this exact
    // comparison.
    EXPECT_EQ(0.0010000000474974513, MsToSeconds(1));
    EXPECT_EQ(1500 * 0.0010000000474974513, MsToSeconds(1500));
    EXPECT_EQ(0.0, MsToSeconds(0));
}

} // namespace
} // namespace win32
} // namespace tnfoundation
