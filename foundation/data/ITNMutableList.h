#pragma once

#include <cstdint>

#include "foundation/data/ITNList.h"

namespace tnfoundation {
namespace data {

// A list that can be edited; every edit returns the list itself. A null
// element or collection argument is TNNullPtr; all checks run before any change.
class ITNMutableList : public ITNList {
public:
    // Appends count elements, each retained.
    virtual ITNMutableList* AddItems(int32_t count, ITNType* const* items) = 0;
    // At an index from 0 to Count().
    virtual ITNMutableList* Insert(int32_t index, ITNType* object) = 0;
    // Retains the new element before it releases the old one.
    virtual ITNMutableList* Set(int32_t index, ITNType* object) = 0;
    // Releases the range's elements and closes the gap.
    virtual ITNMutableList* Delete(TNRange range) = 0;

    // Appends the collection's elements in iteration order.
    ITNMutableList* AddAll(ITNCollection* collection);
    // Inserts the collection's elements at index, index + 1, ...
    ITNMutableList* InsertAll(int32_t index, ITNCollection* collection);
    // Deletes every element equal to object.
    ITNMutableList* Remove(ITNType* object);
    // Deletes every element equal to one of the collection's; the list
    // itself as the collection empties it.
    ITNMutableList* RemoveAll(ITNCollection* collection);
    // Deletes every element of the range equal to object.
    ITNMutableList* RemoveInRange(ITNType* object, TNRange range);
    // Deletes the tail, or pads with Nil::Instance(); negative is "size < 0".
    ITNMutableList* SetCount(int32_t count);
};

} // namespace data
} // namespace tnfoundation
