/*
 * Checks how DataWrapper compares, hashes, describes and copies out its bytes, and how Malloc
 * behaves at its limits. The wrapper cases go through WrapCopy, which puts the bytes in fresh heap
 * memory, so equality can only come from the content and not from a shared address. The
 * parameterised cases rebuild the expected description around the wrapper's own address.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/Ref.h"
#include "foundation/base/Malloc.h"
#include "foundation/base/TNException.h"
#include "foundation/data/DataWrapper.h"
#include "support/PoolTest.h"

namespace tnfoundation {
namespace data {
namespace {

using testing::TextOf;

class DataWrapperTest : public testing::PoolTest {};

// A wrapper over a heap copy of the bytes.
DataWrapper* WrapCopy(const std::string& bytes)
{
    // The memory has to come from Malloc, since Malloc::Default() is handed over with it as its
    // allocator.
    void* memory = base::Malloc::Alloc(bytes.size());
    std::memcpy(memory, bytes.data(), bytes.size());
    return DataWrapper::Create(memory, static_cast<int64_t>(bytes.size()), base::Malloc::Default());
}

TEST_F(DataWrapperTest, EqualityAndHashFollowTheBytes)
{
    const std::string twenty = "0123456789abcdefWXYZ";
    DataWrapper* data = WrapCopy(twenty);
    EXPECT_TRUE(data->Equals(WrapCopy(twenty)));
    DataWrapper* tailDiffers = WrapCopy("0123456789abcdefWXYy");
    EXPECT_FALSE(data->Equals(tailDiffers));
    // Only the twentieth byte differs, Z against y, yet the hashes agree: equal hashes do not
    // prove equal bytes.
    EXPECT_EQ(data->Hash(), tailDiffers->Hash());
    EXPECT_FALSE(data->Equals(WrapCopy("0123")));
    EXPECT_FALSE(data->Equals(base::Malloc::Default()));
    EXPECT_EQ(WrapCopy("")->Hash(), 0u);
    EXPECT_EQ(WrapCopy("a")->Hash(), 0x61u);
    // Clone answers the same object with one more reference, which the release below gives back.
    EXPECT_EQ(data->Clone(), data);
    ITNType::Release(data);
}

struct DescribeCase {
    size_t length;
    const char* bytesPart;
};

class DataDescribeTest : public testing::PoolTestWithParam<DescribeCase> {};

TEST_P(DataDescribeTest, ListsTheBytesInHexadecimal)
{
    std::string bytes;
    for (size_t i = 0; i < GetParam().length; ++i)
        bytes.push_back(static_cast<char>(i));
    DataWrapper* data = WrapCopy(bytes);
    char head[128];
    std::snprintf(head, sizeof(head), "<tnfoundation::data::DataWrapper 0X%016llX> { length = %zu, bytes = 0x",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(data)), GetParam().length);
    const std::string text = head + std::string(GetParam().bytesPart) + "}";
    EXPECT_EQ(TextOf(ITNType::Description(data)), std::wstring(text.begin(), text.end()));
}

// At 24 bytes the first 16 and the last 8 are set apart by dots, although 16 + 8 = 24 leaves no
// byte out; at 23 the list is still unbroken.
INSTANTIATE_TEST_SUITE_P(
    Lengths, DataDescribeTest,
    ::testing::Values(DescribeCase{0, ""}, DescribeCase{2, "0001"},
                      DescribeCase{23, "000102030405060708090a0b0c0d0e0f10111213141516"},
                      DescribeCase{24, "000102030405060708090a0b0c0d0e0f ... 1011121314151617"}));

TEST_F(DataWrapperTest, CopiesBytesAndChecksRanges)
{
    DataWrapper* data = WrapCopy("abcdef");
    char out[7] = {};
    data->GetBytes(out, TNRange(2, 3));
    EXPECT_STREQ(out, "cde");
    // The range ends at 5 + 2 = 7, past the 6 bytes held.
    EXPECT_THROW(data->GetBytes(out, TNRange(5, 2)), base::TNOutOfRange);
    EXPECT_THROW(data->GetBytes(nullptr, TNRange(0, 1)), base::TNNullPtr);
    EXPECT_THROW(DataWrapper::Create(out, 1, nullptr), base::TNNullPtr);
}

TEST(MallocTest, ReallocateToZeroFreesAndTheInstanceIsImmortal)
{
    void* memory = base::Malloc::Default()->Allocate(8);
    EXPECT_EQ(static_cast<char*>(memory)[7], 0);
    EXPECT_EQ(base::Malloc::Default()->Reallocate(memory, 0), nullptr);
    EXPECT_EQ(base::Malloc::Default(), base::Malloc::Default());
    EXPECT_EQ(ITNType::RetainCount(base::Malloc::Default()), 666u);
    EXPECT_THROW(base::Malloc::Alloc(SIZE_MAX), base::TNOutOfMemory);
}

} // namespace
} // namespace data
} // namespace tnfoundation
