#pragma once

#include <cstdint>

#include "foundation/base/ITNAutoReleasePool.h"

namespace tnfoundation {
namespace base {

// Pushes a pool and releases it when the scope ends, also when an exception
// leaves it. A pool that an outer release already ended is left alone, and so
// is a later pool that got its address or its idle outermost pool back.
class AutoReleasePoolScope {
public:
    AutoReleasePoolScope();
    ~AutoReleasePoolScope();

    AutoReleasePoolScope(const AutoReleasePoolScope&) = delete;
    AutoReleasePoolScope& operator=(const AutoReleasePoolScope&) = delete;

    ITNAutoReleasePool* Pool() const { return pool_; }

private:
    ITNAutoReleasePool* pool_;
    // Which push of that address is the scope's.
    uint64_t serial_;
};

} // namespace base
} // namespace tnfoundation
