#pragma once

#include "foundation/data/ITNNull.h"

namespace tnfoundation {
namespace data {

// The one null object; equal only to itself.
class Nil : public ITNNull {
public:
    // Immortal, created on first use.
    static Nil* Instance();

    // "null".
    void Describe(ITNStringAppender& out) override;

private:
    Nil() noexcept {}
};

} // namespace data
} // namespace tnfoundation
