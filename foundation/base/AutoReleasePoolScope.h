#pragma once

#include "foundation/base/ITNAutoReleasePool.h"

namespace tnfoundation {
namespace base {

// Pushes a pool and releases it when the scope ends, also when an exception
// leaves it. A pool that an outer release already ended is left alone.
class AutoReleasePoolScope {
public:
    AutoReleasePoolScope();
    ~AutoReleasePoolScope();

    AutoReleasePoolScope(const AutoReleasePoolScope&) = delete;
    AutoReleasePoolScope& operator=(const AutoReleasePoolScope&) = delete;

    ITNAutoReleasePool* Pool() const { return pool_; }

private:
    ITNAutoReleasePool* pool_;
};

} // namespace base
} // namespace tnfoundation
