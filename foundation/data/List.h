#pragma once

#include <cstdint>

#include "foundation/data/ITNList.h"

namespace tnfoundation {
namespace data {

// The immutable list: its element pointers follow the object in its own
// block, each holding one reference. An element array with a count is
// checked before anything is built: a negative count is "length < 0", a
// null array or element TNNullPtr. Forms with an out pointer hand over one
// reference; the others return autoreleased lists.
class List : public ITNList {
public:
    static void Create(List** out, int32_t count, ITNType* const* elements);
    static List* Create(int32_t count, ITNType* const* elements);
    // The collection's elements in its order.
    static void CreateFrom(List** out, ITNCollection* collection);
    static List* CreateFrom(ITNCollection* collection);
    // The arguments up to the first null one; a null first gives an empty list.
    template <class... Objects>
    static void CreateWithObjects(List** out, ITNType* first, Objects... rest)
    {
        ITNType* const objects[] = {first, static_cast<ITNType*>(rest)...};
        CreateUpToNull(out, objects, 1 + sizeof...(rest));
    }
    template <class... Objects>
    static List* CreateWithObjects(ITNType* first, Objects... rest)
    {
        List* list;
        CreateWithObjects(&list, first, rest...);
        return AutoRelease(list);
    }
    // The range's elements of a list (after the range test).
    static void CreateFromRange(List** out, ITNList* list, TNRange range);

    // This list with one more reference.
    List* Clone() override;
    int32_t Count() override;
    void GetItems(ITNType** buffer, TNRange range) override;
    ITNType* ItemAt(int32_t index) override;

private:
    explicit List(int32_t count) noexcept : count_(count) {}
    ~List() override;

    static void CreateUpToNull(List** out, ITNType* const* objects, int32_t limit);
    // A list of count empty slots that fill copies pointers into; the
    // pointers are retained once fill has returned.
    template <class Fill>
    static void CreateFilled(List** out, int32_t count, Fill fill);
    ITNType** Items();

    int32_t count_;
};

} // namespace data
} // namespace tnfoundation
