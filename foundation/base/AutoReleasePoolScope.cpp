#include "foundation/base/AutoReleasePoolScope.h"

#include "foundation/base/AutoReleasePool.h"

namespace tnfoundation {
namespace base {

AutoReleasePoolScope::AutoReleasePoolScope() : pool_(ITNAutoReleasePool::Push()) {}

AutoReleasePoolScope::~AutoReleasePoolScope()
{
    // An outer pool's release may already have destroyed this one, or left
    // it idle when it is the outermost.
    if (pool_ != nullptr && AutoReleasePool::IsActiveInChain(pool_))
        pool_->Release();
    pool_ = nullptr;
}

} // namespace base
} // namespace tnfoundation
