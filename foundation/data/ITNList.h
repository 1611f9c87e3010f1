#pragma once

#include <cstdint>

#include "foundation/data/ITNCollection.h"
#include "foundation/data/TNRange.h"

namespace tnfoundation {
namespace data {

class List;
class ListIter;

// A collection in index order. Indices are signed 32-bit; the searches
// answer -1 when nothing matched. In every comparison the list's element is
// the receiver: element->Equals(object).
class ITNList : public ITNCollection {
public:
    // Same count and pairwise equal elements, in order; any ITNList compares.
    bool Equals(ITNType* other) override;
    // The count.
    uint32_t Hash() override;
    // The default description, then the count and each element's own one.
    void Describe(ITNStringAppender& out) override;
    // From the first element to the last.
    ITNIterator* Iterator() override;
    void GetAllItems(ITNType** buffer) override;
    bool Contains(ITNType* object) override;
    bool ContainsAll(ITNCollection* other) override;

    // The range's element pointers into buffer, not retained.
    virtual void GetItems(ITNType** buffer, TNRange range) = 0;
    // The element, without a new reference; TNOutOfRange unless 0 <= index < Count().
    virtual ITNType* ItemAt(int32_t index) = 0;

    bool IsEmpty();
    int32_t IndexOf(ITNType* object);
    // Searches only the range; the answer is a list index.
    int32_t IndexOf(ITNType* object, TNRange range);
    int32_t LastIndexOf(ITNType* object);
    // From the range's last index down to its start; the answer is a list index.
    int32_t LastIndexOf(ITNType* object, TNRange range);
    // An autoreleased List of the range's elements.
    List* Sublist(TNRange range);
    // Autoreleased, from the last element to the first.
    ListIter* ReverseIterator();

protected:
    // GetItems of a list whose count elements lie in one array.
    static void CopyItems(ITNType* const* items, int32_t count, ITNType** buffer, TNRange range);
};

} // namespace data
} // namespace tnfoundation
