#pragma once

#include <cstdint>

#include "foundation/data/ITNIterator.h"

namespace tnfoundation {
namespace data {

class ITNList;

// Iterates a list by index from current towards limit in steps of +1 or -1.
// The list is not retained (the caller keeps it alive), and changes made to
// it while iterating are not noticed.
class ListIter : public ITNIterator {
public:
    // Autoreleased.
    static ListIter* Create(ITNList* list, int32_t current, int32_t limit, int32_t step);

    bool HasNext() override;
    // TNIllegalState "current_ == limit_" after the last element.
    ITNType* Next() override;

private:
    ListIter(ITNList* list, int32_t current, int32_t limit, int32_t step) noexcept
        : list_(list), current_(current), limit_(limit), step_(step)
    {
    }

    ITNList* list_;
    int32_t current_;
    int32_t limit_;
    int32_t step_;
};

} // namespace data
} // namespace tnfoundation
