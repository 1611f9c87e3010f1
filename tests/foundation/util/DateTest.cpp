/*
 * Checks Date, an object around a count of seconds held as a double: equality, hash, milliseconds,
 * order, creation, current time and text. Many cases are table rows that mix plain values with
 * NaN, infinities and numbers beyond 64 bits. Dates from the one-argument Create are autoreleased,
 * so the tests do not release them. The text cases have a fixture of their own because their
 * results depend on the process's time zone.
 */
#include "foundation/util/Date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "foundation/Ref.h"
#include "foundation/base/ITNAutoReleasePool.h"
#include "foundation/base/TNException.h"
#include "foundation/data/ITNString.h"
#include "support/PoolTest.h"

namespace tnfoundation {
namespace util {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

using DateTest = testing::PoolTest;

struct EqualsCase {
    double first;
    double second;
    bool equal;
};

TEST_F(DateTest, EqualsComparesSecondsExactly)
{
    // 0.0 and -0.0 compare equal as doubles, so they must also hash alike; two separate NaN dates
    // are unequal.
    const EqualsCase cases[] = {
        {1.5, 1.5, true},   {0.0, -0.0, true},     {-86400.25, -86400.25, true},
        {1.0, 1.0000001, false}, {kNaN, kNaN, false}, {kInfinity, kInfinity, true},
    };
    for (const EqualsCase& c : cases) {
        Date* a = Date::Create(c.first);
        Date* b = Date::Create(c.second);
        EXPECT_EQ(c.equal, a->Equals(b)) << c.first << " vs " << c.second;
        EXPECT_EQ(c.equal, b->Equals(a)) << c.second << " vs " << c.first;
        // Equal dates need equal hashes, but not the reverse: 1.0 and 1.0000001 differ and both
        // hash to 1.
        if (c.equal) {
            EXPECT_EQ(a->Hash(), b->Hash()) << c.first;
        }
    }
}

TEST_F(DateTest, EqualsOfItselfNullAndOtherClasses)
{
    Date* notANumber = Date::Create(kNaN);
    // An object equals itself even with NaN inside, so identity has to count before the seconds
    // are compared.
    EXPECT_TRUE(notANumber->Equals(notANumber));
    Date* date = Date::Create(0.0);
    EXPECT_FALSE(date->Equals(nullptr));
    EXPECT_FALSE(date->Equals(data::ITNString::Create(L"0")));
}

TEST_F(DateTest, HashIsTheLowBitsOfTheTruncatedSeconds)
{
    // The fraction is cut off toward zero and the low 32 bits are kept. 4294967301 is 2^32 + 5 and
    // gives 5; -1.9 becomes -1, whose low bits are all ones; -0.5 becomes 0.
    const struct {
        double seconds;
        uint32_t hash;
    } cases[] = {
        {1.5, 1}, {1.0, 1}, {-1.9, 0xFFFFFFFF}, {-0.5, 0}, {4294967301.0, 5}, {1e9, 1000000000},
        // Beyond 64 bits: the lowest 64-bit value, whose low half is 0.
        {1e300, 0}, {-kInfinity, 0}, {kNaN, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hash, Date::Create(c.seconds)->Hash()) << c.seconds;
}

TEST_F(DateTest, MillisecondsRoundHalvesAwayFromZero)
{
    // 0.0625 seconds are 62.5 milliseconds, exact in binary and so a true half: it goes to 63, and
    // its negative to -63. Values that do not fit 64 bits, and NaN, give INT64_MIN.
    const struct {
        double seconds;
        int64_t milliseconds;
    } cases[] = {
        {0.0625, 63}, {-0.0625, -63}, {2.5, 2500}, {0.0, 0}, {0.0004, 0}, {-0.0004, 0}, {1e9, 1000000000000},
        {1e300, INT64_MIN}, {kInfinity, INT64_MIN}, {kNaN, INT64_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.milliseconds, Date::Create(c.seconds)->Milliseconds()) << c.seconds;
}

TEST_F(DateTest, TimeIntervalGivesTheValueBack)
{
    // Each value is exact in binary, and the comparison allows no rounding at all.
    for (double seconds : {0.0, -12.75, 1e9 + 0.125})
        EXPECT_EQ(seconds, Date::Create(seconds)->TimeInterval());
}

struct OrderCase {
    double a;
    double b;
    bool later;
    bool earlier;
};

TEST_F(DateTest, IsLaterAndIsEarlier)
{
    // Both flags false means equal or not comparable: NaN is neither later nor earlier than 0.
    const OrderCase cases[] = {
        {2.0, 1.0, true, false}, {1.0, 2.0, false, true}, {1.0, 1.0, false, false}, {-1.0, 0.0, false, true},
        {kNaN, 0.0, false, false},
    };
    for (const OrderCase& c : cases) {
        Date* a = Date::Create(c.a);
        Date* b = Date::Create(c.b);
        EXPECT_EQ(c.later, Date::IsLater(a, b)) << c.a << " " << c.b;
        EXPECT_EQ(c.earlier, Date::IsEarlier(a, b)) << c.a << " " << c.b;
    }
    Date* a = Date::Create(5.0);
    EXPECT_FALSE(Date::IsLater(a, a));
    EXPECT_FALSE(Date::IsEarlier(a, a));
}

TEST_F(DateTest, NullSecondDateIsNullPtr)
{
    Date* a = Date::Create(5.0);
    EXPECT_THROW(Date::IsLater(a, nullptr), base::TNNullPtr);
    EXPECT_THROW(Date::IsEarlier(a, nullptr), base::TNNullPtr);
}

TEST_F(DateTest, CreationForms)
{
    Ref<Date> owned;
    // Taking the address of the Ref gives a plain Date**, which Create fills and returns.
    Date** out = &owned;
    EXPECT_EQ(out, Date::Create(out, 3.0));
    EXPECT_EQ(1u, ITNType::RetainCount(owned));
    // The Ref holds the one reference. If the pool held the date as well, it would be released
    // twice.
    EXPECT_FALSE(base::ITNAutoReleasePool::Contains(owned));

    Date* autoreleased = Date::Create(3.0);
    EXPECT_EQ(1u, ITNType::RetainCount(autoreleased));
    EXPECT_TRUE(base::ITNAutoReleasePool::Contains(autoreleased));
    EXPECT_TRUE(autoreleased->Equals(owned));
}

TEST_F(DateTest, NowLiesBetweenTwoReadingsOfTheClock)
{
    // A reading on each side brackets the date without a tolerance, provided the clock is not set
    // back in between. The comparison with time() below allows 2 seconds, as that counts whole
    // seconds.
    const double before = NowSeconds();
    Date* now = Date::Now();
    const double after = NowSeconds();
    EXPECT_LE(before, now->TimeInterval());
    EXPECT_LE(now->TimeInterval(), after);
    EXPECT_NEAR(static_cast<double>(std::time(nullptr)), now->TimeInterval(), 2.0);
}

// Describe writes local time: the process is put into a known time zone for
// these cases, UTC unless a case says otherwise.
class DateDescribeTest : public DateTest {
protected:
    void SetUp() override { SetZone("UTC0"); }
    static void SetZone(const char* zone)
    {
        // The runtime takes its zone settings from TZ when _tzset runs, so the call has to follow
        // the change.
        _putenv_s("TZ", zone);
        _tzset();
    }
    void TearDown() override { SetZone(""); }
};

TEST_F(DateDescribeTest, WritesTheLocalTimeWithoutNewline)
{
    // The edges come in pairs. -0.5 is cut to 0 and still converts, while -1.0 does not;
    // 32535215999.5 is cut to the last second of the year 3000, and one second more is out of
    // range.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0.0, "Thu Jan 01 00:00:00 1970"},          {0.9, "Thu Jan 01 00:00:00 1970"},
        {31536000.0, "Fri Jan 01 00:00:00 1971"},   {951782400.0, "Tue Feb 29 00:00:00 2000"},
        {1e9, "Sun Sep 09 01:46:40 2001"},          {32535215999.0, "Wed Dec 31 23:59:59 3000"},
        // Truncated toward zero first.
        {-0.5, "Thu Jan 01 00:00:00 1970"},         {32535215999.5, "Wed Dec 31 23:59:59 3000"},
        // Outside what the runtime converts; never a crash.
        {-1.0, "<date out of range>"},              {32535216000.0, "<date out of range>"},
        {1e300, "<date out of range>"},             {-1e300, "<date out of range>"},
        {kNaN, "<date out of range>"},              {kInfinity, "<date out of range>"},
    };
    for (const auto& c : cases) {
        data::ITNString* text = ITNType::Description(Date::Create(c.seconds));
        EXPECT_STREQ(c.text, text->UTF8CString()) << c.seconds;
        // The date layout has exactly 24 characters without a newline; the out-of-range text has
        // 19.
        EXPECT_LE(text->Length(), 24);
    }
}

TEST_F(DateDescribeTest, FollowsTheLocalTimeZone)
{
    // Five hours behind UTC with no daylight saving time: 01:46:40 on 9 September becomes 20:46:40
    // the day before, and second 0 falls into 1969.
    SetZone("EST5");
    EXPECT_STREQ("Sat Sep 08 20:46:40 2001", ITNType::Description(Date::Create(1e9))->UTF8CString());
    EXPECT_STREQ("Wed Dec 31 19:00:00 1969", ITNType::Description(Date::Create(0.0))->UTF8CString());
}

} // namespace
} // namespace util
} // namespace tnfoundation
