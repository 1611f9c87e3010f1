#include "foundation/base/ArgumentChecks.h"

#include "foundation/base/TNException.h"
#include "foundation/data/TNRange.h"

namespace tnfoundation {
namespace base {

void CheckNotNullFailed()
{
    ThrowNullPtr();
}

void CheckLengthFailed(int64_t length, const void* /*pointer*/)
{
    // The inline check failed: a non-negative length means the pointer was null.
    if (length >= 0)
        ThrowNullPtr();
    ThrowIllegalArgumentF("length < 0");
}

void CheckSizeFailed(int64_t /*size*/)
{
    ThrowIllegalArgumentF("size < 0");
}

void CheckIndexFailed(int64_t index, uint64_t count)
{
    ThrowIndexOutOfBounds(static_cast<int32_t>(index), data::TNRange(0, count));
}

void CheckRangeFailed(const data::TNRange& range, uint64_t count)
{
    const uint64_t offending = range.start >= count ? range.start : range.End();
    ThrowIndexOutOfBounds(static_cast<int32_t>(offending), data::TNRange(0, count));
}

} // namespace base
} // namespace tnfoundation
