#include "foundation/base/AutoReleasePoolScope.h"

#include "foundation/base/AutoReleasePool.h"

namespace tnfoundation {
namespace base {

AutoReleasePoolScope::AutoReleasePoolScope()
    : pool_(ITNAutoReleasePool::Push()), serial_(static_cast<AutoReleasePool*>(pool_)->Serial())
{
}

AutoReleasePoolScope::~AutoReleasePoolScope()
{
    // An outer pool's release may already have destroyed this one, or left
    // it idle when it is the outermost; a pool pushed since may stand at the
    // same address.
    if (pool_ != nullptr && AutoReleasePool::IsActiveInChain(pool_, serial_))
        pool_->Release();
    pool_ = nullptr;
}

} // namespace base
} // namespace tnfoundation
