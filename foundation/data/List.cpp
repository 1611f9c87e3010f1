/*
 * Builds immutable lists whose element pointers sit directly behind the object in one allocation.
 * The public creation paths check their arguments and then meet in one routine that allocates,
 * lets a callback copy raw pointers in, and retains them afterwards. From then on the list owns
 * one reference for each slot, which the destructor gives back. Since the contents never change,
 * cloning can share the object.
 */
#include "foundation/data/List.h"

#include <cstring>

#include "foundation/Ref.h"
#include "foundation/base/ArgumentChecks.h"

namespace tnfoundation {
namespace data {

ITNType** List::Items()
{
    return reinterpret_cast<ITNType**>(reinterpret_cast<char*>(this) + sizeof(List));
}

template <class Fill>
void List::CreateFilled(List** out, int32_t count, Fill fill)
{
    // Ref owns the new list until Detach, so an exception from fill destroys it and the destructor
    // walks all count slots. That is why the catch block must clear pointers that fill may already
    // have written: releasing them would drop references this list never took.
    Ref<List> list(new (ExtraBytes{static_cast<std::size_t>(count) * sizeof(ITNType*)}) List(count));
    ITNType** items = list->Items();
    try {
        fill(items);
    } catch (...) {
        // Nothing has been retained yet: empty slots are skipped when the list goes.
        std::memset(items, 0, static_cast<std::size_t>(count) * sizeof(ITNType*));
        throw;
    }
    for (int32_t i = 0; i < count; ++i)
        Retain(items[i]);
    *out = list.Detach();
}

void List::Create(List** out, int32_t count, ITNType* const* elements)
{
    base::CheckNotNull(out);
    base::CheckLength(count, elements);
    // All elements are tested before the allocation, so a null one leaves out unchanged.
    for (int32_t i = 0; i < count; ++i)
        base::CheckNotNull(elements[i]);
    CreateFilled(out, count, [&](ITNType** items) {
        if (count != 0)
            std::memcpy(items, elements, static_cast<std::size_t>(count) * sizeof(ITNType*));
    });
}

List* List::Create(int32_t count, ITNType* const* elements)
{
    List* list;
    Create(&list, count, elements);
    return AutoRelease(list);
}

void List::CreateFrom(List** out, ITNCollection* collection)
{
    base::CheckNotNull(out);
    base::CheckNotNull(collection);
    CreateFilled(out, collection->Count(), [&](ITNType** items) { collection->GetAllItems(items); });
}

List* List::CreateFrom(ITNCollection* collection)
{
    List* list;
    CreateFrom(&list, collection);
    return AutoRelease(list);
}

void List::CreateFromRange(List** out, ITNList* list, TNRange range)
{
    base::CheckNotNull(out);
    base::CheckNotNull(list);
    // Also makes the narrowing of range.length below harmless, since a valid range is no longer
    // than the list's int32_t count.
    base::CheckRange(range, static_cast<uint64_t>(list->Count()));
    CreateFilled(out, static_cast<int32_t>(range.length), [&](ITNType** items) { list->GetItems(items, range); });
}

void List::CreateUpToNull(List** out, ITNType* const* objects, int32_t limit)
{
    // Counts the leading non-null objects, reading no more than limit of them: a, b, null, c gives
    // a list of two.
    int32_t count = 0;
    while (count < limit && objects[count] != nullptr)
        ++count;
    Create(out, count, objects);
}

List::~List()
{
    ITNType** items = Items();
    for (int32_t i = 0; i < count_; ++i)
        Release(items[i]);
}

List* List::Clone()
{
    return Retain(this);
}

int32_t List::Count()
{
    return count_;
}

void List::GetItems(ITNType** buffer, TNRange range)
{
    CopyItems(Items(), count_, buffer, range);
}

ITNType* List::ItemAt(int32_t index)
{
    base::CheckIndex(index, static_cast<uint64_t>(count_));
    // The pointer is returned without a new reference; a caller that outlives the list has to
    // retain it.
    return Items()[index];
}

} // namespace data
} // namespace tnfoundation
