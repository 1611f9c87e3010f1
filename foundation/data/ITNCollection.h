#pragma once

#include <cstdint>

#include "foundation/util/ITNCloning.h"

namespace tnfoundation {
namespace data {

class ITNIterator;

// Reference-counted objects held by pointer; a collection retains every
// element it holds. Elements are compared with their own Equals.
class ITNCollection : public util::ITNCloning {
public:
    ITNCollection* Clone() override = 0;

    virtual int32_t Count() = 0;
    // Autoreleased; the caller keeps the collection alive while iterating.
    virtual ITNIterator* Iterator() = 0;
    // Count() element pointers into buffer, not retained.
    virtual void GetAllItems(ITNType** buffer) = 0;
    virtual bool Contains(ITNType* object) = 0;
    // True when every element of other is contained (an empty other too);
    // a null other is TNNullPtr.
    virtual bool ContainsAll(ITNCollection* other) = 0;
};

} // namespace data
} // namespace tnfoundation
