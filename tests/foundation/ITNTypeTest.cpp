/*
 * Tests the reference counting of ITNType and its defaults for class name, description, equality
 * and hash. Counting is watched from two sides: RetainCount gives the references to one object,
 * while CountedObject::Live, compared with a value taken earlier in the same test, shows whether
 * objects were destroyed. Immortal objects report a fixed count of 666 and are unaffected by
 * retains and releases. The death tests at the end make a destructor throw out of the last
 * Release, which must end the process with a fatal report.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ITNType.h"
#include "foundation/Ref.h"
#include "foundation/base/AutoReleasePoolScope.h"
#include "foundation/base/Malloc.h"
#include "foundation/base/TNException.h"
#include "foundation/data/ITNString.h"
#include "foundation/data/UTF16String.h"
#include "support/CountedObject.h"
#include "support/PoolTest.h"

namespace tnfoundation {
namespace {

using testing::CountedObject;
using testing::TextOf;

class ITNTypeTest : public testing::PoolTest {};

TEST_F(ITNTypeTest, NullIsAcceptedByEveryCountingOperation)
{
    EXPECT_EQ(ITNType::Retain(static_cast<ITNType*>(nullptr)), nullptr);
    ITNType::Release(nullptr);
    EXPECT_EQ(ITNType::AutoRelease(static_cast<ITNType*>(nullptr)), nullptr);
    EXPECT_EQ(ITNType::RetainCount(nullptr), 0u);
}

TEST_F(ITNTypeTest, ImmortalObjectIsLeftAloneByCounting)
{
    // The object is never destroyed, so its storage is static and aligned for the class. The live
    // count is taken after the construction and therefore includes it.
    alignas(CountedObject) static unsigned char storage[sizeof(CountedObject)];
    CountedObject* object = new (storage, ITNType::Static) CountedObject();
    const int64_t live = CountedObject::Live();
    // One retain against two releases: an ordinary new object would go from 1 to 2, 1 and 0 and be
    // destroyed in the first round.
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(ITNType::Retain(object), object);
        ITNType::Release(object);
        ITNType::Release(object);
    }
    EXPECT_EQ(ITNType::AutoRelease(object), object);
    EXPECT_EQ(ITNType::RetainCount(object), 666u);
    int32_t count;
    // Reads the stored count itself, the four bytes right behind the virtual table pointer. It
    // differs from the 666 that RetainCount reports, and finding it at exactly 0x80000000 shows
    // that the calls above left no change in it.
    std::memcpy(&count, storage + sizeof(void*), sizeof(count));
    EXPECT_EQ(static_cast<uint32_t>(count), 0x80000000u);
    EXPECT_EQ(CountedObject::Live(), live);
}

TEST_F(ITNTypeTest, LastReleaseDestroysTheObject)
{
    const int64_t live = CountedObject::Live();
    CountedObject* object = new CountedObject();
    EXPECT_EQ(ITNType::RetainCount(object), 1u);
    ITNType::Retain(object);
    EXPECT_EQ(ITNType::RetainCount(object), 2u);
    ITNType::Release(object);
    EXPECT_EQ(CountedObject::Live(), live + 1);
    ITNType::Release(object);
    EXPECT_EQ(CountedObject::Live(), live);
}

TEST_F(ITNTypeTest, CountsOfASharedObjectStayExactAcrossThreads)
{
    const int64_t live = CountedObject::Live();
    CountedObject* shared = new CountedObject();
    // A starting gate: each worker counts itself down and spins until all eight have arrived, so
    // that the loops overlap instead of running one after another.
    std::atomic<int> waiting{8};
    std::vector<std::thread> workers;
    for (int worker = 0; worker < 8; ++worker) {
        workers.emplace_back([shared, &waiting] {
            --waiting;
            while (waiting.load() != 0) {
            }
            // Each round adds and drops two references, so the creator's own reference keeps the
            // object alive throughout. After 8 times 100000 rounds the count must be back at 1; a
            // lost update would leave another count or destroy the object early.
            for (int i = 0; i < 100000; ++i) {
                ITNType::Retain(shared);
                ITNType::Retain(shared);
                ITNType::Release(shared);
                ITNType::Release(shared);
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(ITNType::RetainCount(shared), 1u);
    EXPECT_EQ(CountedObject::Live(), live + 1);
    ITNType::Release(shared);
    EXPECT_EQ(CountedObject::Live(), live);
}

TEST_F(ITNTypeTest, RefReleasesWhenTheScopeEndsByAnException)
{
    const int64_t live = CountedObject::Live();
    try {
        // The Ref takes over the creation reference without adding one. If it retained, the count
        // would be 2 and the object would outlive the unwinding.
        Ref<CountedObject> held(new CountedObject());
        EXPECT_EQ(CountedObject::Live(), live + 1);
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(CountedObject::Live(), live);
}

TEST_F(ITNTypeTest, RefTakesTheReferenceOfACreationForm)
{
    Ref<data::ITNString> text;
    data::ITNString::Create(&text, L"abc");
    // A count of 1 shows that the Ref holds the very reference Create handed out, with no second
    // one that nobody would release.
    EXPECT_EQ(ITNType::RetainCount(text), 1u);
    EXPECT_EQ(TextOf(text), L"abc");
}

TEST_F(ITNTypeTest, ClassNameIsTheQualifiedDynamicClass)
{
    Ref<data::ITNString> string;
    data::ITNString::Create(&string, L"x");
    // The string was made through ITNString, yet the name is that of the class the object really
    // has.
    EXPECT_EQ(TextOf(ITNType::ClassName(string)), L"tnfoundation::data::UTF16String");
    EXPECT_EQ(TextOf(ITNType::ClassName(base::Malloc::Default())), L"tnfoundation::base::Malloc");
    data::ITNString* nullName = ITNType::ClassName(nullptr);
    EXPECT_EQ(TextOf(nullName), L"<nullptr>");
    // The text for null is itself an immortal object, so the caller owes no release for it.
    EXPECT_EQ(ITNType::RetainCount(nullName), 666u);
}

TEST_F(ITNTypeTest, DefaultDescriptionIsClassNameAndAddress)
{
    base::Malloc* allocator = base::Malloc::Default();
    char address[32];
    // Sixteen upper-case hexadecimal digits padded with zeros: an address of 0x1F2A0 gives
    // 000000000001F2A0. The digits are ASCII, so copying them one by one into the wide string is
    // enough.
    std::snprintf(address, sizeof(address), "%016llX", static_cast<unsigned long long>(
                                                           reinterpret_cast<uintptr_t>(allocator)));
    const std::wstring expected = L"<tnfoundation::base::Malloc 0X" + std::wstring(address, address + 16) + L">";
    EXPECT_EQ(TextOf(ITNType::Description(allocator)), expected);
}

TEST_F(ITNTypeTest, DefaultIdentityIsTheAddress)
{
    Ref<CountedObject> first(new CountedObject());
    Ref<CountedObject> second(new CountedObject());
    EXPECT_TRUE(first->Equals(first));
    EXPECT_FALSE(first->Equals(second));
    EXPECT_FALSE(first->Equals(nullptr));
    const uint64_t address = reinterpret_cast<uintptr_t>(first.Get());
    // The hash folds the address by XOR of its upper and lower 32 bits: 0x0000000100000010 gives
    // 0x1 ^ 0x10 = 0x11.
    EXPECT_EQ(first->Hash(), static_cast<uint32_t>(address >> 32) ^ static_cast<uint32_t>(address));
}

// An object whose destruction fails with what the thrower throws.
class ThrowingObject : public ITNType {
public:
    explicit ThrowingObject(void (*thrower)()) : thrower_(thrower) {}
    ~ThrowingObject() noexcept(false) override { thrower_(); }

private:
    void (*thrower_)();
};

struct ReleaseFailureCase {
    const char* name;
    void (*thrower)();
    const char* report;  // a regular expression for the whole report
};

// Lets GoogleTest print a case by its name in its messages.
std::ostream& operator<<(std::ostream& out, const ReleaseFailureCase& test)
{
    return out << test.name;
}

class ITNTypeReleaseDeathTest : public ::testing::TestWithParam<ReleaseFailureCase> {};

TEST_P(ITNTypeReleaseDeathTest, ExceptionOutOfTheLastReleaseIsAFatalReport)
{
    EXPECT_DEATH(
        {
            base::AutoReleasePoolScope pool;
            ITNType::Release(new ThrowingObject(GetParam().thrower));
        },
        ::testing::ContainsRegex(GetParam().report));
}

// The line ends are matched with or without a carriage return. The text after "Trace: " is left
// open, as it is not fixed. The case names become part of the test names, so they may hold letters
// and digits only.
INSTANTIATE_TEST_SUITE_P(
    Forms, ITNTypeReleaseDeathTest,
    ::testing::Values(
        ReleaseFailureCase{"Runtime", [] { throw std::runtime_error("gone wrong"); },
                           "Fatal error in tnfoundation::ITNType::Release\r?\nstd::runtime_error - gone wrong"},
        ReleaseFailureCase{"Foundation", [] { base::ThrowExceptionF("broken %d", 7); },
                           "Fatal error in tnfoundation::ITNType::Release\r?\ntnfoundation::base::TNException: "
                           "broken 7\r?\nTrace: "},
        // By the name alone: the report line ends after it.
        ReleaseFailureCase{"Other", [] { throw 42; }, "Fatal error in tnfoundation::ITNType::Release\r?\n"}),
    [](const ::testing::TestParamInfo<ReleaseFailureCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tnfoundation
