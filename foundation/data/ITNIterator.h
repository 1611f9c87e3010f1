#pragma once

#include "foundation/ITNType.h"

namespace tnfoundation {
namespace data {

// Walks the elements of a collection once.
class ITNIterator : public ITNType {
public:
    virtual bool HasNext() = 0;
    // The next element, not retained; TNIllegalState after the last one.
    virtual ITNType* Next() = 0;
};

} // namespace data
} // namespace tnfoundation
