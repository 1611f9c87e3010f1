#pragma once

#include <cstdint>

namespace tnfoundation {
namespace data {

// A range of code units, bytes or items.
struct TNRange {
    uint64_t start;
    uint64_t length;

    constexpr TNRange(uint64_t rangeStart, uint64_t rangeLength) : start(rangeStart), length(rangeLength) {}

    constexpr uint64_t End() const { return start + length; }
    // Lies within [0, size]; computed without overflow.
    constexpr bool IsValidFor(uint64_t size) const { return start <= size && length <= size - start; }
};

} // namespace data
} // namespace tnfoundation
