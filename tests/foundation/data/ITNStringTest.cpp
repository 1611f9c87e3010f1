/*
 * Checks the string types against one another: strings made by ITNString::Create, interned
 * literals from TNLiteralCache and TNASCIIWrapper objects, which hold no UTF-16 units of their
 * own. Text, equality and hash have to agree whichever type holds the characters, while cloning
 * and access to the units differ by type. Reference counts are checked exactly, so it matters how
 * a string was obtained: Create with a return value leaves the test nothing to release, whereas an
 * out pointer or Clone hands over a reference.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "foundation/Ref.h"
#include "foundation/base/ITNAllocator.h"
#include "foundation/base/ITNAutoReleasePool.h"
#include "foundation/base/Malloc.h"
#include "foundation/base/TNException.h"
#include "foundation/data/ITNString.h"
#include "foundation/data/UTF16String.h"
#include "foundation/impl/TNASCIIWrapper.h"
#include "foundation/impl/TNLiteralCache.h"
#include "support/CountedObject.h"
#include "support/PoolTest.h"

namespace tnfoundation {
namespace data {
namespace {

using testing::TextOf;

class ITNStringTest : public testing::PoolTest {};

TEST_F(ITNStringTest, CreateCopiesWideText)
{
    wchar_t text[] = L"hello";
    ITNString* string = ITNString::Create(text);
    // Changing the source afterwards shows that the string owns a copy.
    text[0] = L'j';
    EXPECT_EQ(TextOf(string), L"hello");
    EXPECT_EQ(string->UTF16CString()[5], 0);
    EXPECT_EQ(TextOf(ITNString::Create(L"abcdef", 3)), L"abc");
}

TEST_F(ITNStringTest, EmptyTextGivesALoneTerminator)
{
    ITNString* string = ITNString::Create(L"");
    EXPECT_EQ(string->Length(), 0);
    EXPECT_EQ(string->UTF16CString()[0], 0);
    // A null pointer is accepted when the length is 0. The cast picks the wide-text overload of
    // Create.
    EXPECT_EQ(ITNString::Create(static_cast<const wchar_t*>(nullptr), 0)->Length(), 0);
}

TEST_F(ITNStringTest, CreateChecksItsArguments)
{
    // With a length of 3, or with no length at all, the text would have to be read, so null is
    // refused.
    EXPECT_THROW(ITNString::Create(static_cast<const wchar_t*>(nullptr), 3), base::TNNullPtr);
    EXPECT_THROW(ITNString::Create(static_cast<const wchar_t*>(nullptr)), base::TNNullPtr);
    try {
        ITNString::Create(L"abc", -1);
        FAIL() << "no exception";
    } catch (const base::TNIllegalArgument& error) {
        EXPECT_EQ(TextOf(error.Message()), L"length < 0");
    }
}

TEST_F(ITNStringTest, CreationIntoAnOutPointerHandsOverOneReference)
{
    ITNString* string;
    ITNString::Create(&string, L"abc", 3);
    EXPECT_EQ(ITNType::RetainCount(string), 1u);
    // This reference belongs to the caller alone, and the release ends the string.
    ITNType::Release(string);
}

struct SubstringCase {
    TNRange range;
    const wchar_t* expected;  // null: out of range
};

class SubstringTest : public testing::PoolTestWithParam<SubstringCase> {};

TEST_P(SubstringTest, CopiesTheRangeOrRefusesIt)
{
    ITNString* string = ITNString::Create(L"abcd");
    const SubstringCase& test = GetParam();
    if (test.expected == nullptr)
        EXPECT_THROW(ITNString::Substring(string, test.range), base::TNOutOfRange);
    else
        EXPECT_EQ(TextOf(ITNString::Substring(string, test.range)), test.expected);
}

// A range is a start and a length. (4, 0) is an empty text at the end, but (5, 0) starts past it
// and is refused although it copies nothing. For (1, UINT64_MAX) the sum wraps around to 0, so a
// check of start + length against 4 alone would let it pass.
INSTANTIATE_TEST_SUITE_P(Ranges, SubstringTest,
                         ::testing::Values(SubstringCase{TNRange(0, 4), L"abcd"}, SubstringCase{TNRange(1, 2), L"bc"},
                                           SubstringCase{TNRange(4, 0), L""}, SubstringCase{TNRange(2, 3), nullptr},
                                           SubstringCase{TNRange(5, 0), nullptr},
                                           SubstringCase{TNRange(1, UINT64_MAX), nullptr}));

TEST_F(ITNStringTest, SubstringByStartAndEnd)
{
    ITNString* string = ITNString::Create(L"abcd");
    EXPECT_EQ(TextOf(ITNString::Substring(string, 1)), L"bcd");
    // The third argument is an end index, not a length: units 1 and 2 are copied and 3 is left
    // out.
    EXPECT_EQ(TextOf(ITNString::Substring(string, 1, 3)), L"bc");
    EXPECT_THROW(ITNString::Substring(string, 3, 1), base::TNOutOfRange);
    EXPECT_THROW(ITNString::Substring(string, -1), base::TNOutOfRange);
    EXPECT_THROW(ITNString::Substring(string, 5), base::TNOutOfRange);
}

TEST_F(ITNStringTest, CharAtRefusesIndicesOutsideTheString)
{
    // Both implementations have to check the index. The cast gives the two list entries one common
    // type.
    for (ITNString* string : {ITNString::Create(L"abc"), static_cast<ITNString*>(impl::TNLiteralCache::Add("abc", 3))}) {
        EXPECT_EQ(string->CharAt(2), L'c');
        EXPECT_THROW(string->CharAt(-1), base::TNOutOfRange);
        EXPECT_THROW(string->CharAt(3), base::TNOutOfRange);
    }
}

TEST_F(ITNStringTest, EqualsComparesTextAcrossImplementations)
{
    ITNString* string = ITNString::Create(L"abc");
    impl::TNASCIIWrapper* wrapper = new impl::TNASCIIWrapper("abc");
    // Takes over the reference from new, so the wrapper is freed when the test ends.
    Ref<impl::TNASCIIWrapper> holder(wrapper);
    struct Case {
        ITNType* other;
        bool equal;
    } cases[] = {
        {impl::TNLiteralCache::Add("abc", 3), true},
        {ITNString::Create(L"abc"), true},
        {wrapper, true},
        {ITNString::Create(L"abd"), false},
        {ITNString::Create(L"ab"), false},
        {base::Malloc::Default(), false},
        {nullptr, false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(string->Equals(test.other), test.equal);
        // Between strings, equality must hold in both directions, whichever implementation is
        // asked.
        if (dynamic_cast<ITNString*>(test.other) != nullptr) {
            EXPECT_EQ(test.other->Equals(string), test.equal);
        }
    }
}

TEST_F(ITNStringTest, LongTextsWithoutOwnUnitsCompareThroughWindows)
{
    std::string narrow(300, 'x');
    // The texts differ only at index 250 of 300, far from both ends. A comparison that looked at
    // the beginning, or at the hash, would call them equal.
    narrow[250] = 'y';
    Ref<impl::TNASCIIWrapper> wrapper(new impl::TNASCIIWrapper(narrow.c_str()));
    ITNString* same = ITNString::FromUTF8(narrow.c_str());
    EXPECT_TRUE(same->Equals(wrapper));
    EXPECT_FALSE(ITNString::FromUTF8(std::string(300, 'x').c_str())->Equals(wrapper));
}

struct HashCase {
    const wchar_t* text;
    uint32_t hash;
};

class StringHashTest : public testing::PoolTestWithParam<HashCase> {};

TEST_P(StringHashTest, KnownValues)
{
    EXPECT_EQ(ITNString::Create(GetParam().text)->Hash(), GetParam().hash);
}

// Fixed values, so that a change to the hash function shows up even if all implementations change
// together.
INSTANTIATE_TEST_SUITE_P(Texts, StringHashTest,
                         ::testing::Values(HashCase{L"", 0}, HashCase{L"a", 1062}, HashCase{L"abc", 516202353}));

TEST_F(ITNStringTest, HashReadsOnlyTheFirstAndLastEightUnitsOfLongTexts)
{
    // Each text has 28 units: 8 at the front, 12 in the middle and 8 at the end. Only the middle
    // differs here, so the hashes agree and Equals has to tell such texts apart.
    ITNString* first = ITNString::Create(L"abcdefgh-middle-one-stuvwxyz");
    ITNString* second = ITNString::Create(L"abcdefgh-MIDDLE-ONE-stuvwxyz");
    EXPECT_EQ(first->Hash(), second->Hash());
    EXPECT_NE(first->Hash(), ITNString::Create(L"Abcdefgh-middle-one-stuvwxyz")->Hash());
    Ref<impl::TNASCIIWrapper> wrapper(new impl::TNASCIIWrapper("abcdefgh-middle-one-stuvwxyz"));
    EXPECT_EQ(wrapper->Hash(), first->Hash());
}

TEST_F(ITNStringTest, CloneOfAnImmutableStringIsTheStringItself)
{
    ITNString* string = ITNString::Create(L"abc");
    ITNString* clone = string->Clone();
    EXPECT_EQ(clone, string);
    // One reference from Create and one from Clone; the latter is given back below.
    EXPECT_EQ(ITNType::RetainCount(string), 2u);
    ITNType::Release(clone);
}

TEST_F(ITNStringTest, CloneOfAWrapperIsAUTF16StringCopy)
{
    Ref<impl::TNASCIIWrapper> wrapper(new impl::TNASCIIWrapper("abc"));
    // Clone returns a reference that the caller owns, and Ref takes it over without adding
    // another.
    Ref<ITNString> clone(wrapper->Clone());
    EXPECT_NE(dynamic_cast<UTF16String*>(clone.Get()), nullptr);
    EXPECT_EQ(TextOf(clone), L"abc");
}

// An allocator that counts the memory it gets back.
class FreeCounter : public base::ITNAllocator {
public:
    FreeCounter() {}
    void* Allocate(size_t size) override { return base::Malloc::Alloc(size); }
    void Free(void* memory) override
    {
        ++freed;
        base::Malloc::Dealloc(memory);
    }
    void* Reallocate(void* memory, size_t size) override { return base::Malloc::Realloc(memory, size); }
    int freed = 0;
};

TEST_F(ITNStringTest, WrapperFreesItsUnitsThroughTheOwnerOnce)
{
    Ref<FreeCounter> owner(new FreeCounter());
    // Three letters and the terminator. Wrap is given no length, so the terminator has to be
    // there.
    wchar_t* units = static_cast<wchar_t*>(base::Malloc::Alloc(4 * sizeof(wchar_t)));
    std::wcscpy(units, L"abc");
    ITNString* string;
    ITNString::Wrap(&string, units, owner);
    // The string uses the block itself, without a copy.
    EXPECT_EQ(string->UTF16CString(), units);
    // The string holds its allocator, because it needs it for the free at the end of its own life.
    EXPECT_EQ(ITNType::RetainCount(owner), 2u);
    ITNType::Retain(string);
    ITNType::Release(string);
    EXPECT_EQ(owner->freed, 0);
    // The last reference goes: the units are freed through the owner, and then the owner's count
    // falls back to 1.
    ITNType::Release(string);
    EXPECT_EQ(owner->freed, 1);
    EXPECT_EQ(ITNType::RetainCount(owner), 1u);
    EXPECT_THROW(ITNString::Wrap(L"abc", nullptr), base::TNNullPtr);
}

TEST_F(ITNStringTest, ConcatAndCopy)
{
    ITNString* joined = ITNString::Concat(ITNString::Create(L"ab"), impl::TNLiteralCache::Add("cd", 2));
    EXPECT_EQ(TextOf(joined), L"abcd");
    ITNString* copy = ITNString::Copy(joined);
    // Unlike Clone, Copy makes a new object even from an immutable string.
    EXPECT_NE(copy, joined);
    EXPECT_TRUE(copy->Equals(joined));
    EXPECT_THROW(ITNString::Concat(joined, nullptr), base::TNNullPtr);
}

TEST_F(ITNStringTest, EmptyIsTheInternedEmptyLiteral)
{
    EXPECT_EQ(ITNString::Empty(), ITNString::Empty());
    EXPECT_EQ(ITNString::Empty()->Length(), 0);
    // Interned literals report the fixed count 666 instead of a real one.
    EXPECT_EQ(ITNType::RetainCount(ITNString::Empty()), 666u);
}

TEST_F(ITNStringTest, FormatWritesTheFormatLanguageIntoANewString)
{
    EXPECT_EQ(TextOf(ITNString::Format("%s-%d", "a", 7)), L"a-7");
    Ref<ITNString> string;
    ITNString::Format(&string, "%S!", L"wide");
    EXPECT_EQ(TextOf(string), L"wide!");
    EXPECT_EQ(ITNType::RetainCount(string), 1u);
}

TEST_F(ITNStringTest, UTF16CStringOfAWrapperLivesInPoolMemory)
{
    Ref<impl::TNASCIIWrapper> wrapper(new impl::TNASCIIWrapper("abc"));
    const uint32_t held = base::ITNAutoReleasePool::Count();
    const wchar_t* units = wrapper->UTF16CString();
    EXPECT_EQ(std::wstring(units), L"abc");
    // The copy is registered with the current pool, one per call.
    EXPECT_EQ(base::ITNAutoReleasePool::Count(), held + 1);
    // The copy is not cached: a second call gives another buffer, so calling this in a loop fills
    // the pool.
    EXPECT_NE(wrapper->UTF16CString(), units);
    EXPECT_EQ(base::ITNAutoReleasePool::Count(), held + 2);
    // A string with units of its own hands them out and registers nothing.
    ITNString* string = ITNString::Create(L"abc");
    // Read after Create, so that anything Create itself registers is not counted against
    // UTF16CString.
    const uint32_t withString = base::ITNAutoReleasePool::Count();
    EXPECT_EQ(string->UTF16CString(), string->DirectChars());
    EXPECT_EQ(base::ITNAutoReleasePool::Count(), withString);
}

} // namespace
} // namespace data
} // namespace tnfoundation
