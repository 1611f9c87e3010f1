#include "foundation/util/Date.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/data/ITNStringAppender.h"
#include "foundation/win32/TimeConversions.h"

namespace tnfoundation {
namespace util {

namespace {

// The times the C runtime converts to local time: 1970 to the end of 3000 UTC.
constexpr double kFirstTime = 0.0;
constexpr double kLastTime = 32535215999.0;

constexpr char kOutOfRange[] = "<date out of range>";

// A value truncated toward zero to 64 bits; what has no 64-bit value (NaN,
// the infinities, 2^63 and beyond) gives the lowest one, as the processor's
// own conversion does, instead of an undefined conversion.
int64_t Truncated(double value)
{
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (value >= -kLimit && value < kLimit)
        return static_cast<int64_t>(value);
    return INT64_MIN;
}

} // namespace

Date::Date(double seconds) noexcept : seconds_(seconds) {}

Date** Date::Create(Date** out, double seconds)
{
    *out = new Date(seconds);
    return out;
}

Date* Date::Create(double seconds)
{
    return AutoRelease(new Date(seconds));
}

Date* Date::Now()
{
    return Create(NowSeconds());
}

bool Date::IsLater(ITNDate* a, ITNDate* b)
{
    base::CheckNotNull(b);
    return a->TimeInterval() > b->TimeInterval();
}

bool Date::IsEarlier(ITNDate* a, ITNDate* b)
{
    base::CheckNotNull(b);
    return a->TimeInterval() < b->TimeInterval();
}

bool Date::Equals(ITNType* other)
{
    if (other == this)
        return true;
    ITNDate* date = dynamic_cast<ITNDate*>(other);
    return date != nullptr && date->TimeInterval() == TimeInterval();
}

uint32_t Date::Hash()
{
    return static_cast<uint32_t>(Truncated(TimeInterval()));
}

void Date::Describe(data::ITNStringAppender& out)
{
    // The runtime's ctime forms fail or crash outside their range on some
    // platforms: the text is made here from the broken-down local time, in
    // the same layout.
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const double seconds = TimeInterval();
    // The range holds every value whose truncation toward zero the runtime
    // converts (a fraction before 1970 truncates to 0); NaN lies outside it.
    if (seconds > kFirstTime - 1.0 && seconds < kLastTime + 1.0) {
        const __time64_t time = static_cast<__time64_t>(seconds);
        struct tm local;
        if (_localtime64_s(&local, &time) == 0 && local.tm_wday >= 0 && local.tm_wday <= 6 && local.tm_mon >= 0 &&
            local.tm_mon <= 11) {
            char text[32];
            const int length = std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %04d",
                                             kDays[local.tm_wday], kMonths[local.tm_mon], local.tm_mday,
                                             local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
            out.AppendASCII(text, length);
            return;
        }
    }
    out.AppendASCII(kOutOfRange, sizeof kOutOfRange - 1);
}

double Date::TimeInterval()
{
    return seconds_;
}

int64_t Date::Milliseconds()
{
    const double milliseconds = TimeInterval() * 1000.0;
    return Truncated(milliseconds >= 0 ? milliseconds + 0.5 : milliseconds - 0.5);
}

double NowSeconds()
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    return win32::FileTimeToSeconds((static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
}

} // namespace util
} // namespace tnfoundation
