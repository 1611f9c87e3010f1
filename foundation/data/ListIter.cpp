/*
 * Walks a list by index in either direction, with limit as the exclusive end: three elements run
 * from 0 to 3 by +1, or from 2 to -1 by -1.
 */
#include "foundation/data/ListIter.h"

#include "foundation/base/TNException.h"
#include "foundation/data/ITNList.h"

namespace tnfoundation {
namespace data {

ListIter* ListIter::Create(ITNList* list, int32_t current, int32_t limit, int32_t step)
{
    return AutoRelease(new ListIter(list, current, limit, step));
}

bool ListIter::HasNext()
{
    // Tested for inequality so that it serves both directions; the steps must therefore land
    // exactly on limit.
    return current_ != limit_;
}

ITNType* ListIter::Next()
{
    if (current_ == limit_)
        base::ThrowIllegalStateF("current_ == limit_");
    // Fetched before the position moves, so an exception from ItemAt leaves the iterator where it
    // was.
    ITNType* item = list_->ItemAt(current_);
    current_ += step_;
    return item;
}

} // namespace data
} // namespace tnfoundation
