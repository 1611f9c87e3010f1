#pragma once

#include <cstdint>

#include "foundation/data/TNRange.h"

namespace tnfoundation {
namespace data { class ITNString; }

namespace impl {

// Reads the units of a range of a string one by one: straight from the
// string's own units, or, for strings without them, through a window of 64
// units refilled with GetChars, instead of one virtual call per unit.
class UnitWindow {
public:
    static constexpr uint64_t kUnits = 64;

    // The range must lie within the string.
    UnitWindow(data::ITNString* string, data::TNRange range);

    // Unit index of the range, counted from its start.
    wchar_t At(uint64_t index);

private:
    data::ITNString* string_;
    const wchar_t* direct_;
    uint64_t start_;
    uint64_t limit_;
    uint64_t windowStart_;
    uint64_t windowEnd_;
    wchar_t window_[kUnits];
};

} // namespace impl
} // namespace tnfoundation
