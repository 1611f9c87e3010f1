#pragma once

#include "foundation/util/ITNDate.h"

namespace tnfoundation {
namespace util {

// A point in time held as seconds since 1970-01-01 00:00:00 UTC. Every
// operation reads the value through TimeInterval.
class Date : public ITNDate {
public:
    // A new date with one reference, stored in *out; returns out.
    static Date** Create(Date** out, double seconds);
    // A new autoreleased date.
    static Date* Create(double seconds);
    // An autoreleased date of NowSeconds().
    static Date* Now();
    // a later (earlier) than b; a null b is TNNullPtr.
    static bool IsLater(ITNDate* a, ITNDate* b);
    static bool IsEarlier(ITNDate* a, ITNDate* b);

    // Exactly the same seconds value; false for null and for other classes.
    bool Equals(ITNType* other) override;
    // The low 32 bits of the seconds truncated toward zero.
    uint32_t Hash() override;
    // The local time of the seconds truncated toward zero, as
    // "Thu Jan 01 00:00:00 1970" (24 characters); whole seconds before 1970 or
    // after the year 3000 as "<date out of range>".
    void Describe(data::ITNStringAppender& out) override;
    double TimeInterval() override;
    int64_t Milliseconds() override;

private:
    explicit Date(double seconds) noexcept;

    double seconds_;
};

// The current system time as seconds since 1970-01-01 00:00:00 UTC.
double NowSeconds();

} // namespace util
} // namespace tnfoundation
