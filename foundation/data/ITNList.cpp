/*
 * Builds the list operations on Count and ItemAt, so that a concrete list has to supply little
 * more than access by index. Searches over the whole list pass a full range to the range forms,
 * which check it and then ask the elements' Equals in turn.
 */
#include "foundation/data/ITNList.h"

#include <cstring>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/data/ITNIterator.h"
#include "foundation/data/ITNStringAppender.h"
#include "foundation/data/List.h"
#include "foundation/data/ListIter.h"

namespace tnfoundation {
namespace data {

bool ITNList::Equals(ITNType* other)
{
    if (other == this)
        return true;
    ITNList* list = dynamic_cast<ITNList*>(other);
    if (list == nullptr)
        return false;
    const int32_t count = Count();
    if (list->Count() != count)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        // Position counts: the same elements in another order make an unequal list.
        if (!ItemAt(i)->Equals(list->ItemAt(i)))
            return false;
    }
    return true;
}

uint32_t ITNList::Hash()
{
    // Equal lists have equal counts, so this agrees with Equals, at the price that lists of one
    // length collide.
    return static_cast<uint32_t>(Count());
}

void ITNList::Describe(ITNStringAppender& out)
{
    ITNType::Describe(out);
    const int32_t count = Count();
    ITNStringAppender::AppendFormat(&out, " { count = %u, values = (\n", count);
    // "%@" calls the element's own Describe, so a nested list is written out in full.
    for (int32_t i = 0; i < count; ++i)
        ITNStringAppender::AppendFormat(&out, "\t%u : %@\n", i, ItemAt(i));
    ITNStringAppender::AppendCString(&out, ") }");
}

ITNIterator* ITNList::Iterator()
{
    return ListIter::Create(this, 0, Count(), 1);
}

ListIter* ITNList::ReverseIterator()
{
    const int32_t last = Count() - 1;
    // Three elements give 2, -1 and -1: from the last index down to the one before the first. An
    // empty list gives -1 for both ends and a step of 1.
    return ListIter::Create(this, last, -1, last < 0 ? 1 : -1);
}

void ITNList::GetAllItems(ITNType** buffer)
{
    GetItems(buffer, TNRange(0, static_cast<uint64_t>(Count())));
}

bool ITNList::Contains(ITNType* object)
{
    return IndexOf(object) != -1;
}

bool ITNList::ContainsAll(ITNCollection* other)
{
    base::CheckNotNull(other);
    // The iterator is autoreleased, so neither return has to release it.
    ITNIterator* items = other->Iterator();
    while (items->HasNext()) {
        if (!Contains(items->Next()))
            return false;
    }
    return true;
}

bool ITNList::IsEmpty()
{
    return Count() == 0;
}

int32_t ITNList::IndexOf(ITNType* object)
{
    return IndexOf(object, TNRange(0, static_cast<uint64_t>(Count())));
}

int32_t ITNList::IndexOf(ITNType* object, TNRange range)
{
    // The check bounds the range by Count, an int32_t, so the narrowing casts below lose nothing.
    base::CheckRange(range, static_cast<uint64_t>(Count()));
    const int32_t end = static_cast<int32_t>(range.End());
    for (int32_t i = static_cast<int32_t>(range.start); i < end; ++i) {
        if (ItemAt(i)->Equals(object))
            return i;
    }
    return -1;
}

int32_t ITNList::LastIndexOf(ITNType* object)
{
    return LastIndexOf(object, TNRange(0, static_cast<uint64_t>(Count())));
}

int32_t ITNList::LastIndexOf(ITNType* object, TNRange range)
{
    base::CheckRange(range, static_cast<uint64_t>(Count()));
    const int32_t start = static_cast<int32_t>(range.start);
    // The index is signed because the loop ends at start - 1, which is -1 for a range from 0. An
    // empty range begins there and finds nothing.
    for (int32_t i = static_cast<int32_t>(range.End()) - 1; i >= start; --i) {
        if (ItemAt(i)->Equals(object))
            return i;
    }
    return -1;
}

void ITNList::CopyItems(ITNType* const* items, int32_t count, ITNType** buffer, TNRange range)
{
    base::CheckRange(range, static_cast<uint64_t>(count));
    base::CheckLength(static_cast<int64_t>(range.length), buffer);
    // Copies the pointers without adding references; memcpy also requires that buffer does not
    // overlap the source.
    if (range.length != 0)
        std::memcpy(buffer, items + range.start, range.length * sizeof(ITNType*));
}

List* ITNList::Sublist(TNRange range)
{
    List* list;
    List::CreateFromRange(&list, this, range);
    return AutoRelease(list);
}

} // namespace data
} // namespace tnfoundation
