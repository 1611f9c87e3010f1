#pragma once

#include "foundation/ITNType.h"

namespace tnfoundation {
namespace util {

// Objects that can be copied.
class ITNCloning : public ITNType {
public:
    // A copy with one reference for the caller; immutable objects give
    // themselves with one more reference.
    virtual ITNCloning* Clone() = 0;
};

} // namespace util
} // namespace tnfoundation
