/*
 * Checks List, its editable counterpart MutableList, their iterators and the placeholder Nil.
 * Contents are compared as joined descriptions, and ownership through reference counts or through
 * Tracked elements, which record their own destruction. The Lists fixture provides three strings
 * whose count starts at 1, so a count above that shows how many holders, lists above all, keep
 * them. Argument errors are tabulated apart, with a check that a refused call leaves the list as
 * it was. Several tests pass a list or its own element back into it, where the order of retaining,
 * releasing and moving matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/Ref.h"
#include "foundation/base/AutoReleasePoolScope.h"
#include "foundation/base/TNException.h"
#include "foundation/data/ITNIterator.h"
#include "foundation/data/ITNString.h"
#include "foundation/data/ITNStringAppender.h"
#include "foundation/data/List.h"
#include "foundation/data/ListIter.h"
#include "foundation/data/MutableList.h"
#include "foundation/data/Nil.h"
#include "support/ThrownException.h"
#include "support/PoolTest.h"

namespace tnfoundation {
namespace {

using data::ITNList;
using data::ITNString;
using data::List;
using data::MutableList;
using data::Nil;
using data::TNRange;
using testing::ExpectThrows;
using testing::PoolTest;
using testing::PoolTestWithParam;
using testing::TextOf;

// An element equal to elements of the same tag. It notes its release, and
// whether an Equals call ever met an argument that had been freed already.
class Tracked : public ITNType {
public:
    // The caller owns the one reference. The vector is only pointed to, so it has to outlive the
    // element.
    static Tracked* Create(int tag, std::vector<int>* released) { return new Tracked(tag, released); }

    bool Equals(ITNType* other) override
    {
        // Looks the address up before touching the object, since a dynamic_cast on freed memory
        // would be undefined. Only Tracked objects are registered, so any other argument also sets
        // the flag; use it in lists that hold nothing else.
        if (Live().count(other) == 0) {
            MetFreedArgument() = true;
            return false;
        }
        Tracked* tracked = dynamic_cast<Tracked*>(other);
        return tracked != nullptr && tracked->tag_ == tag_;
    }

    // Shared by all elements and never cleared here, so a test has to reset it before the calls it
    // wants to watch.
    static bool& MetFreedArgument()
    {
        static bool met = false;
        return met;
    }

private:
    Tracked(int tag, std::vector<int>* released) : tag_(tag), released_(released) { Live().insert(this); }
    ~Tracked() override
    {
        // From here on, a comparison with this address counts as one with a freed argument.
        Live().erase(this);
        released_->push_back(tag_);
    }

    // Addresses of the elements that exist now, entered by the constructor and removed by the
    // destructor.
    static std::set<const ITNType*>& Live()
    {
        static std::set<const ITNType*> live;
        return live;
    }

    int tag_;
    // Receives the tags in the order of destruction; not owned.
    std::vector<int>* released_;
};

std::wstring Describe(ITNType* object)
{
    return TextOf(ITNType::Description(object));
}

// The descriptions of the list's elements, joined by commas.
std::wstring Elements(ITNList* list)
{
    std::wstring text;
    for (int32_t i = 0; i < list->Count(); ++i)
        text += (i == 0 ? L"" : L",") + Describe(list->ItemAt(i));
    return text;
}

class Lists : public PoolTest {
protected:
    // Initialised after the PoolTest base, anew for each test. Tests count references from the 1
    // that each string starts with.
    ITNString* a = ITNString::Create(L"a");
    ITNString* b = ITNString::Create(L"b");
    ITNString* c = ITNString::Create(L"c");

    // A mutable list of the elements.
    MutableList* Mutable(std::vector<ITNType*> elements)
    {
        MutableList* list = MutableList::Create(0);
        list->AddItems(static_cast<int32_t>(elements.size()), elements.data());
        return list;
    }
};

// Argument errors of the factories and edits, each thrown before any change.
struct ErrorCase {
    const char* name;
    std::function<void(MutableList* list, ITNType* element)> call;
    // A type_info cannot be copied, so the case refers to the object that typeid yields, which
    // lives as long as the program.
    const std::type_info& type;
    std::wstring message;
};

void PrintTo(const ErrorCase& errorCase, std::ostream* out)
{
    *out << errorCase.name;
}

class ListErrors : public PoolTestWithParam<ErrorCase> {
};

TEST_P(ListErrors, ThrowBeforeAnyChange)
{
    ITNType* element = ITNString::Create(L"e");
    MutableList* list = MutableList::Create(0);
    list->AddItems(1, &element);
    // Taken after the element went into the list, so the list's reference is part of the value to
    // be kept.
    const uint32_t retained = ITNType::RetainCount(element);
    ExpectThrows([&] { GetParam().call(list, element); }, GetParam().type, GetParam().message);
    EXPECT_EQ(list->Count(), 1);
    // Together with the count above and the references below, this catches a call that had already
    // stored or retained something before it threw.
    EXPECT_EQ(list->ItemAt(0), element);
    EXPECT_EQ(ITNType::RetainCount(element), retained);
}

// The list holds one element. Insert also accepts the count as an index, so its message gives the
// bounds [0:2], while access to existing elements gives [0:1]. Range errors name the end of the
// range: (0, 2) and (2, 0) both report 2. In the arrays with a null, the valid element comes
// first, so a reference taken too early would remain and be noticed.
const ErrorCase kErrorCases[] = {
    {"Create with a null element",
     [](MutableList*, ITNType* e) {
         ITNType* elements[] = {e, nullptr};
         List::Create(2, elements);
     },
     typeid(base::TNNullPtr), L""},
    {"Create with a negative count",
     [](MutableList*, ITNType* e) {
         ITNType* elements[] = {e};
         List::Create(-1, elements);
     },
     typeid(base::TNIllegalArgument), L"length < 0"},
    {"Create with a null array", [](MutableList*, ITNType*) { List::Create(1, nullptr); }, typeid(base::TNNullPtr),
     L""},
    {"CreateFrom null", [](MutableList*, ITNType*) { List::CreateFrom(nullptr); }, typeid(base::TNNullPtr), L""},
    {"MutableList with a negative capacity", [](MutableList*, ITNType*) { MutableList::Create(-1); },
     typeid(base::TNIllegalArgument), L"size < 0"},
    {"AddItems with a null element",
     [](MutableList* list, ITNType* e) {
         ITNType* elements[] = {e, nullptr};
         list->AddItems(2, elements);
     },
     typeid(base::TNNullPtr), L""},
    {"AddItems with a negative count", [](MutableList* list, ITNType* e) { list->AddItems(-1, &e); },
     typeid(base::TNIllegalArgument), L"length < 0"},
    {"Insert past the end", [](MutableList* list, ITNType* e) { list->Insert(2, e); }, typeid(base::TNOutOfRange),
     L"Index out of bounds 2  [0:2]"},
    {"Insert at a negative index", [](MutableList* list, ITNType* e) { list->Insert(-1, e); },
     typeid(base::TNOutOfRange), L"Index out of bounds -1  [0:2]"},
    {"Insert null", [](MutableList* list, ITNType*) { list->Insert(0, nullptr); }, typeid(base::TNNullPtr), L""},
    {"Set at the count", [](MutableList* list, ITNType* e) { list->Set(1, e); }, typeid(base::TNOutOfRange),
     L"Index out of bounds 1  [0:1]"},
    {"Set null", [](MutableList* list, ITNType*) { list->Set(0, nullptr); }, typeid(base::TNNullPtr), L""},
    {"Delete past the end", [](MutableList* list, ITNType*) { list->Delete(TNRange(0, 2)); },
     typeid(base::TNOutOfRange), L"Index out of bounds 2  [0:1]"},
    {"ItemAt the count", [](MutableList* list, ITNType*) { list->ItemAt(1); }, typeid(base::TNOutOfRange),
     L"Index out of bounds 1  [0:1]"},
    {"IndexOf in a range past the end", [](MutableList* list, ITNType* e) { list->IndexOf(e, TNRange(0, 2)); },
     typeid(base::TNOutOfRange), L"Index out of bounds 2  [0:1]"},
    {"Sublist past the end", [](MutableList* list, ITNType*) { list->Sublist(TNRange(2, 0)); },
     typeid(base::TNOutOfRange), L"Index out of bounds 2  [0:1]"},
    {"RemoveInRange past the end", [](MutableList* list, ITNType* e) { list->RemoveInRange(e, TNRange(0, 2)); },
     typeid(base::TNOutOfRange), L"Index out of bounds 2  [0:1]"},
    {"SetCount negative", [](MutableList* list, ITNType*) { list->SetCount(-1); }, typeid(base::TNIllegalArgument),
     L"size < 0"},
    {"GetItems into null", [](MutableList* list, ITNType*) { list->GetItems(nullptr, TNRange(0, 1)); },
     typeid(base::TNNullPtr), L""},
    {"ContainsAll null", [](MutableList* list, ITNType*) { list->ContainsAll(nullptr); }, typeid(base::TNNullPtr),
     L""},
    {"AddAll null", [](MutableList* list, ITNType*) { list->AddAll(nullptr); }, typeid(base::TNNullPtr), L""},
    {"RemoveAll null", [](MutableList* list, ITNType*) { list->RemoveAll(nullptr); }, typeid(base::TNNullPtr), L""},
};

INSTANTIATE_TEST_SUITE_P(Arguments, ListErrors, ::testing::ValuesIn(kErrorCases));

TEST_F(Lists, FactoriesRetainTheirElements)
{
    EXPECT_EQ(List::Create(0, nullptr)->Count(), 0);
    // The first null ends the argument list, so a lone null means no elements.
    EXPECT_EQ(List::CreateWithObjects(nullptr)->Count(), 0);
    ITNType* elements[] = {a, b};
    List* created = List::Create(2, elements);
    EXPECT_EQ(Elements(created), L"a,b");
    // One reference from the fixture and one from the list.
    EXPECT_EQ(ITNType::RetainCount(a), 2u);
    EXPECT_EQ(Elements(List::CreateWithObjects(a, b, c, nullptr)), L"a,b,c");
    // c stands behind the terminating null and is not read.
    EXPECT_EQ(Elements(List::CreateWithObjects(a, nullptr, c)), L"a");
    EXPECT_EQ(Elements(List::CreateFrom(Mutable({c, a}))), L"c,a");
    // An immutable list is its own clone.
    Ref<data::ITNCollection> clone(created->Clone());
    EXPECT_EQ(clone.Get(), created);
}

TEST_F(Lists, MutableCloneIsANewImmutableList)
{
    MutableList* list = Mutable({a, b});
    Ref<List> clone(list->Clone());
    // The edit takes a out of the mutable list only. The clone keeps its own reference, which is
    // why the count of a is still 2.
    list->Set(0, c);
    EXPECT_EQ(Elements(clone), L"a,b");
    EXPECT_EQ(ITNType::RetainCount(a), 2u);
}

TEST_F(Lists, CapacityGrowsByPowersOfTwoFromEightAndNeverShrinks)
{
    const struct {
        int32_t added;
        int32_t capacity;
    } cases[] = {{0, 0}, {1, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 32}, {100, 128}};
    for (const auto& growth : cases) {
        // The requested capacity of 1000 reserves nothing: with no element added, Capacity() is 0.
        MutableList* list = MutableList::Create(1000);
        for (int32_t i = 0; i < growth.added; ++i)
            list->Insert(i / 2, a);
        EXPECT_EQ(list->Capacity(), growth.capacity) << growth.added;
        list->Delete(TNRange(0, static_cast<uint64_t>(growth.added)));
        EXPECT_EQ(list->Count(), 0);
        EXPECT_EQ(list->Capacity(), growth.capacity) << growth.added;
    }
    // The rounds added 151 references to the same string, and deleting has returned every one of
    // them.
    EXPECT_EQ(ITNType::RetainCount(a), 1u);
}

TEST_F(Lists, InsertSetAndDeleteKeepTheOrder)
{
    MutableList* list = Mutable({a, b});
    list->Insert(2, c);  // at the count: appends
    EXPECT_EQ(Elements(list), L"a,b,c");
    // Insert returns the list, so the calls run in turn: c,a,b,c after the first, c,a,a,b,c after
    // the second.
    list->Insert(0, c)->Insert(2, a);
    EXPECT_EQ(Elements(list), L"c,a,a,b,c");
    // Start 1 and length 2: the two elements a at indices 1 and 2 go.
    list->Delete(TNRange(1, 2));
    EXPECT_EQ(Elements(list), L"c,b,c");
    list->Set(1, a);
    EXPECT_EQ(Elements(list), L"c,a,c");
    // Set has released the b it replaced.
    EXPECT_EQ(ITNType::RetainCount(b), 1u);
}

TEST_F(Lists, SetToItsOwnElementKeepsIt)
{
    std::vector<int> released;
    base::AutoReleasePoolScope pool;  // drains before released goes
    Ref<Tracked> only(Tracked::Create(1, &released));
    MutableList* list = MutableList::Create(0);
    ITNType* element = only.Get();
    list->AddItems(1, &element);
    // Now the list is the only holder of the element.
    only.Reset(nullptr);
    // Set has to retain the new element before it releases the old one. The other way round, the
    // element would be freed here and then stored again.
    list->Set(0, list->ItemAt(0));
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(ITNType::RetainCount(list->ItemAt(0)), 1u);
}

TEST_F(Lists, EqualityIsByElementsInOrder)
{
    ITNType* ab[] = {a, b};
    List* list = List::Create(2, ab);
    // The list types do not matter for equality, only the elements and their order. A shorter or
    // longer list that agrees in the common part is still unequal.
    const struct {
        const char* name;
        ITNType* other;
        bool equal;
    } cases[] = {
        {"itself", list, true},
        {"a mutable list of equal elements", Mutable({ITNString::Create(L"a"), ITNString::Create(L"b")}), true},
        {"another order", Mutable({b, a}), false},
        {"fewer elements", Mutable({a}), false},
        {"more elements", Mutable({a, b, c}), false},
        {"no list", a, false},
        {"null", nullptr, false},
    };
    for (const auto& equality : cases)
        EXPECT_EQ(list->Equals(equality.other), equality.equal) << equality.name;
    // The hash is the element count. It is the same for equal lists of either type, but lists of
    // one length all share it.
    EXPECT_EQ(list->Hash(), 2u);
    EXPECT_EQ(Mutable({a, b, c})->Hash(), 3u);
}

TEST_F(Lists, SearchesAnswerListIndices)
{
    MutableList* list = Mutable({a, b, a});
    ITNString* equalToA = ITNString::Create(L"a");
    // Results are indices in the whole list, not in the range: in (1, 2) the a is second, and the
    // answer is 2. The range (3, 0) starts at the count and is allowed, with nothing to find.
    const struct {
        const char* name;
        int32_t found;
        int32_t expected;
    } cases[] = {
        {"IndexOf", list->IndexOf(equalToA), 0},
        {"LastIndexOf", list->LastIndexOf(equalToA), 2},
        {"IndexOf in (1, 2)", list->IndexOf(a, TNRange(1, 2)), 2},
        {"LastIndexOf in (1, 2)", list->LastIndexOf(a, TNRange(1, 2)), 2},
        {"LastIndexOf in (0, 2)", list->LastIndexOf(a, TNRange(0, 2)), 0},
        {"IndexOf in (1, 1)", list->IndexOf(a, TNRange(1, 1)), -1},
        {"IndexOf in an empty range", list->IndexOf(a, TNRange(3, 0)), -1},
        {"IndexOf a missing element", list->IndexOf(c), -1},
        {"LastIndexOf a missing element", list->LastIndexOf(c), -1},
    };
    for (const auto& search : cases)
        EXPECT_EQ(search.found, search.expected) << search.name;
    EXPECT_TRUE(list->Contains(b));
    EXPECT_FALSE(list->Contains(c));
    // Order plays no part in ContainsAll, and an empty argument is contained in any list.
    EXPECT_TRUE(list->ContainsAll(Mutable({b, a})));
    EXPECT_TRUE(list->ContainsAll(Mutable({})));
    EXPECT_FALSE(list->ContainsAll(Mutable({a, c})));
    EXPECT_FALSE(list->IsEmpty());
    EXPECT_TRUE(Mutable({})->IsEmpty());
}

TEST_F(Lists, SublistAndItems)
{
    MutableList* list = Mutable({a, b, c});
    EXPECT_EQ(Elements(list->Sublist(TNRange(1, 2))), L"b,c");
    // An empty range at the end is valid and gives an empty list.
    EXPECT_EQ(Elements(list->Sublist(TNRange(3, 0))), L"");
    ITNType* items[3] = {};
    list->GetAllItems(items);
    EXPECT_EQ(items[0], a);
    EXPECT_EQ(items[2], c);
    // The target is filled from its own index 0, wherever the range starts in the list.
    list->GetItems(items, TNRange(2, 1));
    EXPECT_EQ(items[0], c);
}

TEST_F(Lists, IteratorsWalkBothWaysAndStopAtTheEnd)
{
    const struct {
        const char* name;
        std::vector<ITNType*> elements;
        bool reverse;
        std::wstring walked;
    } cases[] = {
        {"forward", {a, b, c}, false, L"abc"},
        {"reverse", {a, b}, true, L"ba"},
        {"forward, empty", {}, false, L""},
        {"reverse, empty", {}, true, L""},
    };
    for (const auto& walk : cases) {
        MutableList* list = Mutable(walk.elements);
        data::ITNIterator* items = walk.reverse ? list->ReverseIterator() : list->Iterator();
        std::wstring walked;
        while (items->HasNext())
            walked += Describe(items->Next());
        EXPECT_EQ(walked, walk.walked) << walk.name;
        // Next at the end throws rather than returning null, in both directions and with the same
        // message. Callers have to ask HasNext first.
        ExpectThrows([&] { items->Next(); }, typeid(base::TNIllegalState), L"current_ == limit_");
    }
}

TEST_F(Lists, RemoveDeletesEveryEqualElement)
{
    MutableList* list = Mutable({a, b, a});
    // A different object with the same text: elements are matched by Equals, not by address.
    list->Remove(ITNString::Create(L"a"));
    EXPECT_EQ(Elements(list), L"b");
    EXPECT_EQ(ITNType::RetainCount(a), 1u);

    list = Mutable({a, b, a, b, a});
    // The range covers indices 1 to 3, that is b, a, b. Only the a at index 2 goes; those at 0 and
    // 4 lie outside.
    list->RemoveInRange(a, TNRange(1, 3));
    EXPECT_EQ(Elements(list), L"a,b,b,a");
    // The argument's c does not occur in the list and is passed over.
    list->RemoveAll(Mutable({b, c}));
    EXPECT_EQ(Elements(list), L"a,a");
}

TEST_F(Lists, RemoveHoldsAnArgumentThatOnlyTheListHeld)
{
    std::vector<int> released;
    base::AutoReleasePoolScope pool;  // drains before released goes
    MutableList* list = MutableList::Create(0);
    // Tag 1 comes last on purpose. In a walk from the end it is removed first, and tag 2 is then
    // still to be compared with it.
    for (int tag : {2, 1}) {
        // The Ref ends with each round, which leaves the list as the only holder.
        Ref<Tracked> element(Tracked::Create(tag, &released));
        ITNType* item = element.Get();
        list->AddItems(1, &item);
    }
    Tracked::MetFreedArgument() = false;
    // The argument is a bare pointer kept alive by the list alone. Remove has to hold it until the
    // last comparison is done.
    list->Remove(list->ItemAt(1));
    EXPECT_FALSE(Tracked::MetFreedArgument());
    // The element is gone as soon as Remove returns, so the hold does not last until the pool
    // drains.
    EXPECT_EQ(released, std::vector<int>{1});
    EXPECT_EQ(list->Count(), 1);

    MutableList* others = MutableList::Create(0);
    for (int tag : {3, 4, 5}) {
        Ref<Tracked> element(Tracked::Create(tag, &released));
        ITNType* item = element.Get();
        others->AddItems(1, &item);
    }
    // Range version of the same situation: tag 5 is both the argument and the last element in the
    // range.
    others->RemoveInRange(others->ItemAt(2), TNRange(1, 2));
    // The list is its own argument and shrinks while its elements are being looked up, yet both
    // remaining elements have to go.
    others->RemoveAll(others);
    EXPECT_FALSE(Tracked::MetFreedArgument());
    EXPECT_EQ(others->Count(), 0);
    EXPECT_EQ(released, (std::vector<int>{1, 5, 3, 4}));
}

TEST_F(Lists, AddingOrInsertingAListIntoItselfUsesItsFormerElements)
{
    MutableList* list = Mutable({a, b});
    // The elements to add have to be fixed beforehand. Reading the list while it grows would never
    // reach an end, or would follow storage that has been replaced.
    list->AddAll(list);
    EXPECT_EQ(Elements(list), L"a,b,a,b");
    list = Mutable({a, b});
    // The former a,b goes in whole at index 1: a, then a,b, then b.
    list->InsertAll(1, list);
    EXPECT_EQ(Elements(list), L"a,a,b,b");
    list->InsertAll(4, Mutable({c}));
    EXPECT_EQ(Elements(list), L"a,a,b,b,c");
}

TEST_F(Lists, SetCountPadsWithNilAndCutsTheTail)
{
    MutableList* list = MutableList::Create(0);
    // Slots cannot be null, so the new ones are filled with the Nil object, whose description is
    // "null".
    list->SetCount(3);
    EXPECT_EQ(list->Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(list->ItemAt(i), Nil::Instance());
    EXPECT_EQ(Elements(list), L"null,null,null");

    list = Mutable({a, b, c});
    // The elements cut off are released, which leaves b and c with the fixture's reference only.
    list->SetCount(1);
    EXPECT_EQ(Elements(list), L"a");
    EXPECT_EQ(ITNType::RetainCount(b), 1u);
    EXPECT_EQ(ITNType::RetainCount(c), 1u);
}

TEST_F(Lists, NilIsOneImmortalObjectEqualOnlyToItself)
{
    Nil* nil = Nil::Instance();
    EXPECT_EQ(Nil::Instance(), nil);
    EXPECT_EQ(ITNType::RetainCount(nil), ITNType::kImmortalRetainCount);
    // Release has no effect on the count, so code that treats Nil like any other element does no
    // harm to it.
    ITNType::Release(nil);
    EXPECT_EQ(ITNType::RetainCount(nil), ITNType::kImmortalRetainCount);
    EXPECT_TRUE(nil->Equals(nil));
    // The same description does not make a string equal to Nil.
    EXPECT_FALSE(nil->Equals(ITNString::Create(L"null")));
    EXPECT_EQ(Describe(nil), L"null");
}

TEST_F(Lists, DestructionReleasesTheElementsInIndexOrder)
{
    std::vector<int> released;
    base::AutoReleasePoolScope pool;  // drains before released goes
    {
        Ref<MutableList> list;
        // Created through an out pointer, so this Ref is the only holder. A list held by the pool
        // would outlive the inner block, and its elements would not be released in time for the
        // check.
        MutableList::Create(&list, 0);
        Ref<List> fixed;
        for (int tag : {1, 2, 3}) {
            Ref<Tracked> element(Tracked::Create(tag, &released));
            ITNType* item = element.Get();
            list->AddItems(1, &item);
        }
        List::CreateFrom(&fixed, list);
        // The mutable list is destroyed here, but fixed has retained the elements, so none of them
        // is released yet.
        list.Reset(nullptr);
        EXPECT_TRUE(released.empty());
    }
    // The block's end destroyed fixed, which released its elements from the first to the last.
    EXPECT_EQ(released, (std::vector<int>{1, 2, 3}));
}

TEST_F(Lists, DescribeWritesTheCountAndEachElement)
{
    const std::wstring head = Describe(Mutable({}));
    // The header contains the object's address, which changes from run to run. It is cut off at
    // the first '>' and only its beginning is compared.
    const std::wstring header = head.substr(0, head.find(L'>') + 1);
    EXPECT_EQ(header.rfind(L"<tnfoundation::data::MutableList ", 0), 0u) << header;
    EXPECT_EQ(head.substr(header.size()), L" { count = 0, values = (\r\n) }");
    const std::wstring full = Describe(Mutable({a, Nil::Instance()}));
    // Each element has a line of its own with a tab and its index; an empty list keeps the line
    // break between the parentheses.
    EXPECT_EQ(full.substr(full.find(L'>') + 1), L" { count = 2, values = (\r\n\t0 : a\r\n\t1 : null\r\n) }");
}

} // namespace
} // namespace tnfoundation
