/*
 * Holds a growable array of retained element pointers. Adding and inserting first validate, then
 * open a gap in the array, and only then store retained pointers and raise the count. Replacing
 * and deleting give references back, and the destructor releases what is left. A clone is a
 * separate immutable list with references of its own, so later edits here do not reach it.
 */
#include "foundation/data/MutableList.h"

#include <cstring>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/base/Malloc.h"
#include "foundation/base/TNException.h"

namespace tnfoundation {
namespace data {

namespace {

constexpr int64_t kMinimumCapacity = 8;
constexpr int64_t kMaximumCapacity = int64_t{1} << 30;

} // namespace

void MutableList::Create(MutableList** out, int32_t capacity)
{
    base::CheckNotNull(out);
    base::CheckSize(capacity);
    *out = new MutableList();
}

MutableList* MutableList::Create(int32_t capacity)
{
    MutableList* list;
    Create(&list, capacity);
    return AutoRelease(list);
}

MutableList::~MutableList()
{
    for (int32_t i = 0; i < count_; ++i)
        Release(items_[i]);
    base::Malloc::Dealloc(items_);
}

List* MutableList::Clone()
{
    List* list;
    List::CreateFrom(&list, this);
    return list;
}

int32_t MutableList::Count()
{
    return count_;
}

void MutableList::GetItems(ITNType** buffer, TNRange range)
{
    CopyItems(items_, count_, buffer, range);
}

ITNType* MutableList::ItemAt(int32_t index)
{
    base::CheckIndex(index, static_cast<uint64_t>(count_));
    return items_[index];
}

// Leaves count_ as it was and the gap's slots without valid pointers, so the caller must fill them
// and raise count_ right away.
void MutableList::MakeRoom(int32_t count, int32_t index)
{
    const std::size_t tail = static_cast<std::size_t>(count_ - index) * sizeof(ITNType*);
    // Written as a subtraction because count_ + count could overflow int32_t.
    if (count <= capacity_ - count_) {
        // The tail overlaps its new place, which rules out memcpy.
        std::memmove(items_ + index + count, items_ + index, tail);
        return;
    }
    // Computed in 64 bits, as is the doubling: 8 elements plus 20 need 28 and get 32 slots.
    const int64_t needed = static_cast<int64_t>(count_) + count;
    int64_t capacity = kMinimumCapacity;
    while (capacity < needed)
        capacity *= 2;
    if (capacity > kMaximumCapacity)
        base::ThrowOutOfMemory();
    // The old block stays in use until the new one is filled. The parts before and after the gap
    // are copied separately, so the tail is moved only once.
    ITNType** items = static_cast<ITNType**>(base::Malloc::Alloc(static_cast<std::size_t>(capacity) * sizeof(ITNType*)));
    if (index != 0)
        std::memcpy(items, items_, static_cast<std::size_t>(index) * sizeof(ITNType*));
    if (tail != 0)
        std::memcpy(items + index + count, items_ + index, tail);
    base::Malloc::Dealloc(items_);
    items_ = items;
    capacity_ = static_cast<int32_t>(capacity);
}

MutableList* MutableList::AddItems(int32_t count, ITNType* const* items)
{
    base::CheckLength(count, items);
    // Checked for all items before the list changes, so a null one adds none of them.
    for (int32_t i = 0; i < count; ++i)
        base::CheckNotNull(items[i]);
    if (count == 0)
        return this;
    MakeRoom(count, count_);
    for (int32_t i = 0; i < count; ++i)
        items_[count_++] = Retain(items[i]);
    return this;
}

MutableList* MutableList::Insert(int32_t index, ITNType* object)
{
    // One more than the count is allowed because inserting at the end is valid.
    base::CheckIndex(index, static_cast<uint64_t>(count_) + 1);
    base::CheckNotNull(object);
    MakeRoom(1, index);
    items_[index] = Retain(object);
    ++count_;
    return this;
}

MutableList* MutableList::Set(int32_t index, ITNType* object)
{
    base::CheckIndex(index, static_cast<uint64_t>(count_));
    base::CheckNotNull(object);
    ITNType* previous = items_[index];
    // The new object is retained before the old one is released. When both are the same object and
    // the list holds its last reference, the reverse order would destroy it.
    items_[index] = Retain(object);
    Release(previous);
    return this;
}

MutableList* MutableList::Delete(TNRange range)
{
    base::CheckRange(range, static_cast<uint64_t>(count_));
    const int32_t start = static_cast<int32_t>(range.start);
    const int32_t end = static_cast<int32_t>(range.End());
    for (int32_t i = start; i < end; ++i)
        Release(items_[i]);
    // Closes the hole with the elements behind it. Deleting start 1, length 2 from five moves the
    // last two to slots 1 and 2 and leaves a count of three.
    if (end != count_)
        std::memmove(items_ + start, items_ + end, static_cast<std::size_t>(count_ - end) * sizeof(ITNType*));
    count_ -= end - start;
    return this;
}

} // namespace data
} // namespace tnfoundation
