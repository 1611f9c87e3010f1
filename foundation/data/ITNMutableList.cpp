#include "foundation/data/ITNMutableList.h"

#include "foundation/Ref.h"
#include "foundation/base/ArgumentChecks.h"
#include "foundation/data/ITNIterator.h"
#include "foundation/data/List.h"
#include "foundation/data/Nil.h"

namespace tnfoundation {
namespace data {

ITNMutableList* ITNMutableList::AddAll(ITNCollection* collection)
{
    base::CheckNotNull(collection);
    ITNIterator* items = collection->Iterator();
    while (items->HasNext()) {
        ITNType* item = items->Next();
        AddItems(1, &item);
    }
    return this;
}

ITNMutableList* ITNMutableList::InsertAll(int32_t index, ITNCollection* collection)
{
    base::CheckNotNull(collection);
    // A copy, so that inserting this list into itself inserts what it held before.
    Ref<List> items;
    List::CreateFrom(&items, collection);
    const int32_t count = items->Count();
    for (int32_t i = 0; i < count; ++i)
        Insert(index + i, items->ItemAt(i));
    return this;
}

ITNMutableList* ITNMutableList::Remove(ITNType* object)
{
    return RemoveInRange(object, TNRange(0, static_cast<uint64_t>(Count())));
}

ITNMutableList* ITNMutableList::RemoveAll(ITNCollection* collection)
{
    base::CheckNotNull(collection);
    // A copy holds the elements to remove while they leave the list, also
    // when the collection is this list.
    Ref<List> items;
    List::CreateFrom(&items, collection);
    const int32_t count = items->Count();
    for (int32_t i = 0; i < count; ++i)
        Remove(items->ItemAt(i));
    return this;
}

ITNMutableList* ITNMutableList::RemoveInRange(ITNType* object, TNRange range)
{
    base::CheckRange(range, static_cast<uint64_t>(Count()));
    // Deleting the list's last reference to object must not free it while
    // the scan still compares with it.
    Ref<ITNType> held(Retain(object));
    const int32_t start = static_cast<int32_t>(range.start);
    for (int32_t i = static_cast<int32_t>(range.End()) - 1; i >= start; --i) {
        if (ItemAt(i)->Equals(object))
            Delete(TNRange(static_cast<uint64_t>(i), 1));
    }
    return this;
}

ITNMutableList* ITNMutableList::SetCount(int32_t count)
{
    base::CheckSize(count);
    const int32_t current = Count();
    if (count < current)
        return Delete(TNRange(static_cast<uint64_t>(count), static_cast<uint64_t>(current - count)));
    ITNType* nil = Nil::Instance();
    for (int32_t i = current; i < count; ++i)
        AddItems(1, &nil);
    return this;
}

} // namespace data
} // namespace tnfoundation
