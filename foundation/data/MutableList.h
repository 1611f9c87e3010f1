#pragma once

#include <cstdint>

#include "foundation/data/ITNMutableList.h"
#include "foundation/data/List.h"

namespace tnfoundation {
namespace data {

// The growable list: an array of element pointers whose capacity is 0 or a
// power of two from 8 to 2^30 and never shrinks.
class MutableList : public ITNMutableList {
public:
    // An empty list, one reference; the capacity is only checked ("size < 0").
    static void Create(MutableList** out, int32_t capacity);
    // The same, autoreleased.
    static MutableList* Create(int32_t capacity);

    // A new immutable List of the same elements, one reference.
    List* Clone() override;
    int32_t Count() override;
    void GetItems(ITNType** buffer, TNRange range) override;
    ITNType* ItemAt(int32_t index) override;
    MutableList* AddItems(int32_t count, ITNType* const* items) override;
    MutableList* Insert(int32_t index, ITNType* object) override;
    MutableList* Set(int32_t index, ITNType* object) override;
    MutableList* Delete(TNRange range) override;

    // Slots allocated so far.
    int32_t Capacity() const { return capacity_; }

private:
    MutableList() noexcept : items_(nullptr), count_(0), capacity_(0) {}
    ~MutableList() override;

    // Opens a gap of count slots at index; TNOutOfMemory leaves the list unchanged.
    void MakeRoom(int32_t count, int32_t index);

    ITNType** items_;
    int32_t count_;
    int32_t capacity_;
};

} // namespace data
} // namespace tnfoundation
