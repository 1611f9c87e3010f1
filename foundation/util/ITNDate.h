#pragma once

#include <cstdint>

#include "foundation/ITNType.h"

namespace tnfoundation {
namespace util {

// An immutable point in time.
class ITNDate : public ITNType {
public:
    // Seconds since 1970-01-01 00:00:00 UTC; negative before 1970.
    virtual double TimeInterval() = 0;
    // The seconds in whole milliseconds, halves away from zero.
    virtual int64_t Milliseconds() = 0;
};

} // namespace util
} // namespace tnfoundation
