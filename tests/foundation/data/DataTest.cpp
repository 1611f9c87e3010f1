/*
 * Checks the byte containers: how copies are stored by size, which arguments are refused, and how
 * sub-ranges, clones and adopted blocks behave. Content is compared byte for byte, while dynamic
 * casts and pointer comparisons show which class holds it and who owns it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/Ref.h"
#include "foundation/base/WinVMAlloc.h"
#include "foundation/data/Data.h"
#include "foundation/data/DataWrapper.h"
#include "foundation/data/MutableData.h"
#include "support/ThrownException.h"
#include "support/PoolTest.h"

namespace tnfoundation {
namespace {

using data::Data;
using data::DataWrapper;
using data::ITNData;
using data::MutableData;
using testing::ThrownBy;

class DataTest : public testing::PoolTest {
};

std::vector<uint8_t> Pattern(size_t length)
{
    // The values run 3, 10, 17 and so on, and repeat only after 256 bytes, so a copy shifted by a
    // few bytes doesn't pass as equal.
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

struct SizeCase {
    int64_t length;
    bool inline_;
};

class DataSizes : public testing::PoolTestWithParam<SizeCase> {
};

TEST_P(DataSizes, LargeCopiesGoToVirtualMemory)
{
    const std::vector<uint8_t> bytes = Pattern(static_cast<size_t>(GetParam().length));
    Ref<ITNData> copy;
    Data::Create(&copy, bytes.data(), GetParam().length);
    EXPECT_EQ(copy->Length(), static_cast<uint64_t>(GetParam().length));
    EXPECT_NE(copy->Bytes(), bytes.data());
    EXPECT_EQ(std::memcmp(copy->Bytes(), bytes.data(), bytes.size()), 0);
    if (GetParam().inline_) {
        EXPECT_NE(dynamic_cast<Data*>(copy.Get()), nullptr);
    } else {
        EXPECT_NE(dynamic_cast<DataWrapper*>(copy.Get()), nullptr);
        // Whole pages: the block starts on a page boundary.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(copy->Bytes()) % 4096, 0u);
    }
    // A mutable object with the same bytes tests equality between different classes, and in both
    // directions.
    MutableData* same = MutableData::Create(0);
    same->SetBytes(bytes.data(), GetParam().length);
    EXPECT_TRUE(copy->Equals(same));
    EXPECT_TRUE(same->Equals(copy));
}

// The cases surround the limit: 0x1ffff bytes are still stored inline, and 0x20000 is the first
// length that goes to virtual memory.
INSTANTIATE_TEST_SUITE_P(Threshold, DataSizes,
                         ::testing::Values(SizeCase{0, true}, SizeCase{1, true}, SizeCase{0x1ffff, true},
                                           SizeCase{0x20000, false}, SizeCase{0x20001, false}));

TEST_F(DataTest, ArgumentChecks)
{
    Ref<ITNData> empty;
    // A null pointer is accepted as long as the length is zero. With a length of 1 it is refused
    // below.
    Data::Create(&empty, nullptr, 0);
    EXPECT_EQ(empty->Length(), 0u);
    EXPECT_NE(dynamic_cast<Data*>(empty.Get()), nullptr);

    EXPECT_EQ(ThrownBy([] { Data::Create(nullptr, 1); }).type, typeid(base::TNNullPtr).name());
    const auto negative = ThrownBy([] { Data::Create("x", -1); });
    EXPECT_EQ(negative.type, typeid(base::TNIllegalArgument).name());
    EXPECT_EQ(negative.message, L"length < 0");
}

TEST_F(DataTest, SubdataCopiesTheRange)
{
    struct Case {
        data::TNRange range;
        const char* bytes;  // null: the range is refused
    };
    // For seven bytes, an empty range at 7 is allowed because it starts exactly at the end. The
    // range at 6 with length 2 would end at 8, and the one at 8 is refused although it is empty.
    const Case cases[] = {
        {data::TNRange(0, 7), "abcdefg"}, {data::TNRange(2, 3), "cde"}, {data::TNRange(7, 0), ""},
        {data::TNRange(6, 2), nullptr},   {data::TNRange(8, 0), nullptr},
    };
    MutableData* editable = MutableData::Create(0);
    editable->AppendBytes("abcdefg", 7);
    for (ITNData* source : {static_cast<ITNData*>(Data::Create("abcdefg", 7)), static_cast<ITNData*>(editable)}) {
        for (const Case& c : cases) {
            if (c.bytes == nullptr) {
                EXPECT_EQ(ThrownBy([&] { source->Subdata(c.range); }).type, typeid(base::TNOutOfRange).name());
                continue;
            }
            ITNData* part = source->Subdata(c.range);
            // Even the full range yields a new object, never the source itself.
            EXPECT_NE(part, source);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(part->Bytes()), part->Length()), c.bytes);
        }
    }
}

TEST_F(DataTest, CloneIsTheObjectItself)
{
    for (int64_t length : {int64_t{3}, Data::kLargeLength}) {
        // The pattern is a temporary that dies with this statement, so the data must have copied
        // it. The two lengths cover inline and virtual storage.
        ITNData* data = Data::Create(Pattern(static_cast<size_t>(length)).data(), length);
        Ref<util::ITNCloning> clone(data->Clone());
        EXPECT_EQ(clone.Get(), data);
    }
}

TEST_F(DataTest, AdoptBuildsDataInTheCallersBlock)
{
    // The caller's block needs room for the object's header in front of the bytes. The 8 counts
    // only the bytes, and the content is written behind the header.
    Data::Block holder{8, std::calloc(1, Data::HeaderSize() + 8)};
    // Remembered here because Adopt clears the holder when it succeeds.
    void* const block = holder.block;
    std::memcpy(static_cast<uint8_t*>(block) + Data::HeaderSize(), "12345", 5);
    Ref<Data> data(Data::Adopt(&holder, 5));
    // The cleared pointer marks the change of owner: the block now belongs to the data object, and
    // the caller must not free it.
    EXPECT_EQ(holder.block, nullptr);
    EXPECT_EQ(static_cast<void*>(data.Get()), block);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->Bytes()), data->Length()), "12345");
    // The Ref took over the one reference that Adopt returned, without adding its own.
    EXPECT_EQ(ITNType::RetainCount(data), 1u);
}

TEST_F(DataTest, AdoptRefusesALengthBeyondTheCapacity)
{
    Data::Block holder{4, std::calloc(1, Data::HeaderSize() + 4)};
    const auto thrown = ThrownBy([&holder] { Data::Adopt(&holder, 5); });
    EXPECT_EQ(thrown.type, typeid(base::TNOutOfRange).name());
    // A refused call leaves the block with the caller, who therefore has to free it.
    EXPECT_NE(holder.block, nullptr);
    std::free(holder.block);
}

} // namespace
} // namespace tnfoundation
