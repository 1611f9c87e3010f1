#pragma once

namespace tnfoundation {

// Root of the few polymorphic classes of the foundation that are not
// reference-counted (thread records' objects, pool visitors).
class ITNBase {
public:
    virtual ~ITNBase() = 0;
};

} // namespace tnfoundation
