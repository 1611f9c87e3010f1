/*
 * Checks the building and reading of mount point records, byte by byte. One test builds a record
 * from a name, compares its fields with the expected layout and reads the name back. The others
 * assemble records by hand with Record, so that the reader also meets layouts the builder does not
 * produce: names in another order, foreign tags, and offsets or lengths that leave the bytes read.
 */
#include "foundation/io/MountPointRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/PoolTest.h"
#include "foundation/data/ITNString.h"

namespace tnfoundation {
namespace io {
namespace {

using data::ITNString;

// A record made field by field, as another program may have written it.
struct Record {
    // Zero-filled, so whatever a test does not set reads as 0, including the NUL after a text.
    alignas(8) uint8_t bytes[512] = {};
    uint32_t size = 0;

    void Field16(uint32_t offset, uint16_t value) { std::memcpy(bytes + offset, &value, 2); }
    // Bytes 4 to 7, the data length and the reserved field, stay 0; the name fields follow from
    // byte 8.
    void Header(uint32_t tag, uint16_t substituteOffset, uint16_t substituteLength, uint16_t printOffset,
                uint16_t printLength)
    {
        std::memcpy(bytes, &tag, 4);
        Field16(8, substituteOffset);
        Field16(10, substituteLength);
        Field16(12, printOffset);
        Field16(14, printLength);
    }
    // The offset counts from the end of the header, as the offsets in the name fields do. The NUL
    // is not copied.
    void Units(uint32_t byteOffset, const wchar_t* text)
    {
        std::memcpy(bytes + MountPointRecord::kHeaderSize + byteOffset, text, 2 * std::wcslen(text));
    }
};

using MountPointRecordTest = testing::PoolTest;

TEST_F(MountPointRecordTest, BuildLaysTheRecordOut)
{
    ITNString* name = ITNString::Create(L"\\??\\C:\\target");
    const uint32_t size = MountPointRecord::SizeFor(name);
    const uint32_t n = static_cast<uint32_t>(name->Length());
    // The 16 header bytes and two NULs of 2 bytes make the 20. For this name of 13 units the size
    // is 26 + 20 = 46.
    EXPECT_EQ(2 * n + 20, size);
    std::vector<uint8_t> record(size, 0);
    MountPointRecord::Build(name, record.data(), size);
    uint32_t tag;
    uint16_t fields[6];
    std::memcpy(&tag, record.data(), 4);
    std::memcpy(fields, record.data() + 4, 12);
    EXPECT_EQ(0xA0000003u, tag);
    // The data length leaves out the first 8 bytes: 46 - 8 = 38, which is 2 * 13 + 12.
    EXPECT_EQ(2 * n + 12, fields[0]);  // data length
    EXPECT_EQ(0, fields[1]);           // reserved
    EXPECT_EQ(0, fields[2]);           // substitute name offset
    EXPECT_EQ(2 * n, fields[3]);       // and length
    EXPECT_EQ(2 * n + 2, fields[4]);   // print name offset
    EXPECT_EQ(0, fields[5]);           // and length
    EXPECT_EQ(0, std::memcmp(record.data() + 16, name->UTF16CString(), 2 * n));
    // The last four bytes are the NUL of the substitute name and the NUL of the empty print name.
    EXPECT_EQ(0, record[size - 1] | record[size - 2] | record[size - 3] | record[size - 4]);

    ITNString* read = MountPointRecord::SubstituteName(record.data(), size);
    ASSERT_NE(nullptr, read);
    EXPECT_TRUE(read->Equals(name));
}

TEST_F(MountPointRecordTest, SubstituteNameWhereverItLies)
{
    // The print name first, then the substitute name.
    Record record;
    record.Units(0, L"C:\\print");
    record.Units(18, L"\\??\\C:\\target");
    // The print name has 8 units, 16 bytes; with its NUL it ends at 18, where the 13 units (26
    // bytes) of the substitute name begin.
    record.Header(MountPointRecord::kTag, 18, 26, 0, 16);
    record.size = MountPointRecord::kHeaderSize + 18 + 26 + 2;
    ITNString* name = MountPointRecord::SubstituteName(record.bytes, record.size);
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ(L"\\??\\C:\\target", name->UTF16CString());
}

TEST_F(MountPointRecordTest, DamagedOrForeignRecordsGiveNoName)
{
    // A size of 64 leaves 48 bytes after the header, so 40 + 16 and 0 + 60 both reach too far.
    // 0xFFF0 + 0x20 would wrap to 0x10 in 16 bits and seem to fit, so the sum has to be made in a
    // wider type. A size of 15 is one byte short of the header.
    const struct {
        const char* what;
        uint32_t tag;
        uint16_t offset;
        uint16_t length;
        uint32_t size;
    } cases[] = {
        {"symbolic link", 0xA000000C, 0, 8, 64},
        {"other tag", 0x80000017, 0, 8, 64},
        {"name beyond the bytes read", MountPointRecord::kTag, 40, 16, 64},
        {"length beyond the bytes read", MountPointRecord::kTag, 0, 60, 64},
        {"offset far out", MountPointRecord::kTag, 0xFFF0, 0x20, 64},
        {"odd offset", MountPointRecord::kTag, 1, 8, 64},
        {"odd length", MountPointRecord::kTag, 0, 7, 64},
        {"shorter than the fields", MountPointRecord::kTag, 0, 0, 15},
    };
    for (const auto& c : cases) {
        Record record;
        // A good name lies at offset 0, so a rejected record is rejected for its fields and not
        // for lack of text.
        record.Units(0, L"C:\\x");
        record.Header(c.tag, c.offset, c.length, 0, 0);
        EXPECT_EQ(nullptr, MountPointRecord::SubstituteName(record.bytes, c.size)) << c.what;
    }
    // Exactly up to the last byte read is inside.
    Record edge;
    edge.Units(40, L"C:\\x");
    edge.Header(MountPointRecord::kTag, 40, 8, 0, 0);
    // 16 + 40 + 8 = 64: the name ends exactly where the bytes read end.
    EXPECT_STREQ(L"C:\\x", MountPointRecord::SubstituteName(edge.bytes, 64)->UTF16CString());
}

} // namespace
} // namespace io
} // namespace tnfoundation
