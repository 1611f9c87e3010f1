/*
 * Checks a growable byte buffer: how its length drives its capacity, which arguments it refuses,
 * what edits leave behind, and that edits fed from its own storage still give the right bytes. Two
 * parameterised suites run tables of lambdas: one compares the outcome on "abcdefg" with literal
 * bytes or an expected range error, the other repeats the edit on a std::string and compares the
 * two. MakeData builds the starting buffer, and TextOf turns contents into a std::string so that
 * zero bytes count in comparisons.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "foundation/Ref.h"
#include "foundation/data/Data.h"
#include "foundation/data/MutableData.h"
#include "support/ThrownException.h"
#include "support/PoolTest.h"

namespace tnfoundation {
namespace {

using data::Data;
using data::ITNData;
using data::ITNMutableData;
using data::MutableData;
using data::TNRange;
using testing::ThrownBy;

// Bytes() is null on an empty buffer, so length 0 is answered without using the pointer. Passing
// the length explicitly keeps zero bytes inside the data, which the zero-fill tests depend on.
std::string TextOf(ITNData* data)
{
    return data->Length() == 0 ? std::string()
                               : std::string(reinterpret_cast<const char*>(data->Bytes()), data->Length());
}

// The result is not released by the callers; they run inside the pool fixtures.
MutableData* MakeData(const std::string& text)
{
    MutableData* data = MutableData::Create(0);
    data->SetBytes(text.data(), static_cast<int64_t>(text.size()));
    return data;
}

class MutableDataTest : public testing::PoolTest {
};

TEST_F(MutableDataTest, CapacityGrowsByPowersOfTwoAndShrinksBelowHalf)
{
    struct Step {
        int64_t length;
        uint64_t capacity;
    };
    // The order matters, because each step starts from the capacity the one before it left. From
    // 32, length 16 is exactly half and keeps the block, while 15 is below half and drops it to
    // 16. Likewise 513 stays in 1024 and 511 goes down to 512. Length 5 shows that the smallest
    // block is 16, and length 0 has none.
    const Step steps[] = {{5, 16}, {17, 32}, {16, 32}, {15, 16}, {0, 0}, {1000, 1024}, {513, 1024}, {511, 512}};
    MutableData* data = MutableData::Create(0);
    EXPECT_EQ(data->Capacity(), 0u);
    EXPECT_EQ(data->Bytes(), nullptr);
    for (const Step& step : steps) {
        data->SetLength(step.length);
        EXPECT_EQ(data->Length(), static_cast<uint64_t>(step.length));
        EXPECT_EQ(data->Capacity(), step.capacity) << "length " << step.length;
    }
    // The last step left a block of 512, so this shows that emptying the buffer gives the block up
    // and returns to the null pointer of a new object.
    data->SetLength(0);
    EXPECT_EQ(data->Bytes(), nullptr);
}

TEST_F(MutableDataTest, GrowingZeroesTheNewBytes)
{
    MutableData* data = MakeData("0123456789");
    // Cutting to 4 drops "456789", but those bytes may still lie in the block. Growing back to 10
    // must show six zeros in their place, not the old digits.
    data->SetLength(4);
    data->SetLength(10);
    EXPECT_EQ(TextOf(data), std::string("0123") + std::string(6, '\0'));
    // The argument is an amount to add, not a new length: 10 + 2 gives 12 bytes, the last eight of
    // them zero.
    data->IncreaseLength(2);
    EXPECT_EQ(TextOf(data), std::string("0123") + std::string(8, '\0'));
    MutableData* zeros = MutableData::CreateWithLength(100);
    EXPECT_EQ(TextOf(zeros), std::string(100, '\0'));
}

TEST_F(MutableDataTest, LengthLimitsAndChecks)
{
    MutableData* data = MakeData("abc");
    // One past the limit must be refused before anything is changed: the text and the 16-byte
    // capacity are checked again afterwards.
    const auto tooLong = ThrownBy([data] { data->SetLength(MutableData::kMaxLength + 1); });
    EXPECT_EQ(tooLong.type, typeid(base::TNOutOfMemory).name());
    EXPECT_EQ(TextOf(data), "abc");
    EXPECT_EQ(data->Capacity(), 16u);

    const auto negative = ThrownBy([data] { data->SetLength(-1); });
    EXPECT_EQ(negative.message, L"size < 0");
    EXPECT_EQ(ThrownBy([] { MutableData::Create(-1); }).message, L"size < 0");
    EXPECT_EQ(ThrownBy([] { MutableData::CreateWithLength(-1); }).message, L"size < 0");
    EXPECT_EQ(ThrownBy([data] { data->AppendBytes(nullptr, 1); }).type, typeid(base::TNNullPtr).name());
    EXPECT_EQ(ThrownBy([data] { data->AppendBytes("x", -1); }).message, L"length < 0");
    EXPECT_EQ(ThrownBy([data] { data->AppendData(nullptr); }).type, typeid(base::TNNullPtr).name());
    EXPECT_EQ(TextOf(data), "abc");
}

struct EditCase {
    const char* name;
    std::function<void(ITNMutableData*)> edit;
    // The bytes after the edit on "abcdefg", or kOutOfRange.
    std::string result;
};

// Marker stored in a case's result to say that the edit must throw. It is compared by content, so
// a case cannot expect these characters as real bytes.
const char kOutOfRange[] = "<throws TNOutOfRange>";

// GoogleTest finds this overload by argument-dependent lookup and prints the name in its reports
// instead of the raw bytes of the struct.
void PrintTo(const EditCase& editCase, std::ostream* out)
{
    *out << editCase.name;
}

class MutableDataEdits : public testing::PoolTestWithParam<EditCase> {
};

TEST_P(MutableDataEdits, OnSevenBytes)
{
    MutableData* data = MakeData("abcdefg");
    // A refused edit must also leave all seven bytes as they were, so the ranges have to be
    // checked before the first byte moves.
    if (GetParam().result == kOutOfRange) {
        EXPECT_EQ(ThrownBy([data] { GetParam().edit(data); }).type, typeid(base::TNOutOfRange).name());
        EXPECT_EQ(TextOf(data), "abcdefg");
    } else {
        GetParam().edit(data);
        EXPECT_EQ(TextOf(data), GetParam().result);
    }
}

// The length comes from strlen, so the text must not be null or contain a zero byte.
ITNData* Bytes(const char* text)
{
    return Data::Create(text, static_cast<int64_t>(std::strlen(text)));
}

// Ranges are a start and a length: TNRange(2, 3) covers "cde", and replacing it with "XY" gives
// "abXYfg". ReplaceBytesInRange takes no count and reads as many bytes as the range is long, so
// "XYZ" over two bytes writes "XY". Position 7 is a valid place to insert and 8 is not; TNRange(5,
// 3) ends at 8 and fails. The lambdas create their Data when the test runs, not while this table
// is initialised.
const EditCase kEditCases[] = {
    {"replace shrinking", [](ITNMutableData* d) { d->ReplaceBytes(TNRange(2, 3), "XY", 2); }, "abXYfg"},
    {"replace growing", [](ITNMutableData* d) { d->ReplaceBytes(TNRange(1, 1), "123", 3); }, "a123cdefg"},
    {"replace same length", [](ITNMutableData* d) { d->ReplaceBytes(TNRange(6, 1), "Z", 1); }, "abcdefZ"},
    {"delete all", [](ITNMutableData* d) { d->DeleteRange(TNRange(0, 7)); }, ""},
    {"delete middle", [](ITNMutableData* d) { d->DeleteRange(TNRange(1, 5)); }, "ag"},
    {"append", [](ITNMutableData* d) { d->AppendBytes("hi", 2); }, "abcdefghi"},
    {"append data", [](ITNMutableData* d) { d->AppendData(Bytes("xyz")); }, "abcdefgxyz"},
    {"insert at start", [](ITNMutableData* d) { d->InsertBytes(0, "01", 2); }, "01abcdefg"},
    {"insert data at end", [](ITNMutableData* d) { d->InsertData(7, Bytes("!")); }, "abcdefg!"},
    {"replace in range", [](ITNMutableData* d) { d->ReplaceBytesInRange(TNRange(3, 2), "XYZ"); }, "abcXYfg"},
    {"replace with data", [](ITNMutableData* d) { d->ReplaceWithData(TNRange(0, 6), Bytes("Q")); }, "Qg"},
    {"replace with subdata", [](ITNMutableData* d) { d->ReplaceWithSubdata(TNRange(1, 0), Bytes("01234"), TNRange(1, 3)); },
     "a123bcdefg"},
    {"set data", [](ITNMutableData* d) { d->SetData(Bytes("xy")); }, "xy"},
    {"set bytes longer", [](ITNMutableData* d) { d->SetBytes("0123456789abcdefghij", 20); }, "0123456789abcdefghij"},
    {"reset bytes", [](ITNMutableData* d) { d->ResetBytes(TNRange(1, 2)); }, std::string("a\0\0defg", 7)},
    {"replace beyond the end", [](ITNMutableData* d) { d->ReplaceBytes(TNRange(5, 3), "XY", 2); }, kOutOfRange},
    {"delete beyond the end", [](ITNMutableData* d) { d->DeleteRange(TNRange(5, 3)); }, kOutOfRange},
    {"insert beyond the end", [](ITNMutableData* d) { d->InsertBytes(8, "X", 1); }, kOutOfRange},
    {"replace in range beyond the end", [](ITNMutableData* d) { d->ReplaceBytesInRange(TNRange(5, 3), "XYZ"); },
     kOutOfRange},
    {"reset beyond the end", [](ITNMutableData* d) { d->ResetBytes(TNRange(5, 3)); }, kOutOfRange},
    {"replace with data beyond the end", [](ITNMutableData* d) { d->ReplaceWithData(TNRange(5, 3), Bytes("Q")); },
     kOutOfRange},
    {"subdata beyond the other's end",
     [](ITNMutableData* d) { d->ReplaceWithSubdata(TNRange(0, 1), Bytes("01"), TNRange(1, 2)); }, kOutOfRange},
};

INSTANTIATE_TEST_SUITE_P(Edits, MutableDataEdits, ::testing::ValuesIn(kEditCases));

// Edits whose bytes come from the data itself, at lengths that make it grow
// and move (16 bytes fill the first capacity exactly).
struct SelfEditCase {
    const char* name;
    std::function<void(ITNMutableData*)> edit;
    // Does the same edit on a std::string. Its substr calls make copies first, so the model is not
    // affected by overlap between source and target.
    std::function<void(std::string&)> expected;
};

void PrintTo(const SelfEditCase& editCase, std::ostream* out)
{
    *out << editCase.name;
}

class MutableDataOwnBytes : public testing::PoolTestWithParam<SelfEditCase> {
};

TEST_P(MutableDataOwnBytes, AreCopiedBeforeTheEdit)
{
    std::string expected = "0123456789abcdef";
    MutableData* data = MakeData(expected);
    GetParam().edit(data);
    GetParam().expected(expected);
    EXPECT_EQ(TextOf(data), expected);
}

// Inserting the tail "abcdef" at 3 makes 22 bytes, which no longer fit in 16, so the source
// pointer would dangle if the block moved before the bytes were saved. The overlapping overwrite
// keeps its size but has another trap: bytes 0 to 7 go to 2 to 9 and must give "0101234567abcdef",
// where a plain forward byte copy would give "0101010101abcdef".
const SelfEditCase kSelfEditCases[] = {
    {"append itself", [](ITNMutableData* d) { d->AppendData(d); }, [](std::string& s) { s += s; }},
    {"append own bytes", [](ITNMutableData* d) { d->AppendBytes(d->Bytes() + 4, 8); },
     [](std::string& s) { s += s.substr(4, 8); }},
    {"insert itself at the start", [](ITNMutableData* d) { d->InsertData(0, d); }, [](std::string& s) { s = s + s; }},
    {"insert own tail in the middle", [](ITNMutableData* d) { d->InsertBytes(3, d->Bytes() + 10, 6); },
     [](std::string& s) { s.insert(3, s.substr(10, 6)); }},
    {"replace a range with a longer part of itself",
     [](ITNMutableData* d) { d->ReplaceWithSubdata(TNRange(2, 2), d, TNRange(1, 12)); },
     [](std::string& s) { s.replace(2, 2, s.substr(1, 12)); }},
    {"replace a range with a shorter part behind it",
     [](ITNMutableData* d) { d->ReplaceWithSubdata(TNRange(0, 8), d, TNRange(10, 3)); },
     [](std::string& s) { s.replace(0, 8, s.substr(10, 3)); }},
    {"set its own tail", [](ITNMutableData* d) { d->SetBytes(d->Bytes() + 9, 7); },
     [](std::string& s) { s = s.substr(9, 7); }},
    {"set itself", [](ITNMutableData* d) { d->SetData(d); }, [](std::string&) {}},
    {"overwrite a range with overlapping own bytes",
     [](ITNMutableData* d) { d->ReplaceBytesInRange(TNRange(2, 8), d->Bytes()); },
     [](std::string& s) { s.replace(2, 8, s.substr(0, 8)); }},
};

INSTANTIATE_TEST_SUITE_P(OwnBytes, MutableDataOwnBytes, ::testing::ValuesIn(kSelfEditCases));

TEST_F(MutableDataTest, CloneIsAnImmutableSnapshot)
{
    MutableData* data = MakeData("snapshot");
    Ref<ITNData> clone(data->Clone());
    // The clone must be the immutable class, not another mutable buffer, and the append below must
    // not show through it.
    EXPECT_NE(dynamic_cast<Data*>(clone.Get()), nullptr);
    EXPECT_TRUE(clone->Equals(data));
    data->AppendBytes("!", 1);
    EXPECT_EQ(TextOf(clone), "snapshot");
    EXPECT_FALSE(clone->Equals(data));
}

} // namespace
} // namespace tnfoundation
