/*
 * Gives data objects comparison, hashing, description and copying on top of the virtual Bytes and
 * Length alone, so inline and wrapped data with the same content are equal and hash alike.
 */
#include "foundation/data/ITNData.h"

#include <cstring>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/data/Data.h"
#include "foundation/data/ITNStringAppender.h"

namespace tnfoundation {
namespace data {

bool ITNData::Equals(ITNType* other)
{
    if (other == this)
        return true;
    // The cast yields null for a null pointer as well as for an object of another kind, and both
    // count as unequal.
    ITNData* data = dynamic_cast<ITNData*>(other);
    if (data == nullptr || data->Length() != Length())
        return false;
    // Empty data may have no bytes at all: memcmp takes no null pointer.
    return Length() == 0 || std::memcmp(data->Bytes(), Bytes(), Length()) == 0;
}

uint32_t ITNData::Hash()
{
    const uint8_t* bytes = Bytes();
    // Equal data shares its first bytes, so the cap keeps Hash in line with Equals; runs of the
    // same length that differ only after byte 16 collide.
    const uint64_t count = Length() < 16 ? Length() : 16;
    uint32_t hash = 0;
    for (uint64_t i = 0; i < count; ++i) {
        hash = (hash << 4) + bytes[i];
        // The top four bits are folded into bits 4 to 7 and then cleared, so the next shift pushes
        // nothing out: 0x30000000 comes back as 0x30.
        const uint32_t top = hash & 0xF0000000u;
        if (top != 0)
            hash ^= top >> 24;
        hash &= ~top;
    }
    return hash;
}

void ITNData::Describe(ITNStringAppender& out)
{
    static const char kGroup[] = "%02x%02x%02x%02x%02x%02x%02x%02x";
    ITNType::Describe(out);
    const uint64_t length = Length();
    const uint8_t* b = Bytes();
    ITNStringAppender::AppendFormat(&out, " { length = %u, bytes = 0x", static_cast<uint32_t>(length));
    // 24 is the two leading groups plus the closing one. At exactly that length the last group
    // starts at offset 16, so no byte is shown twice.
    if (length >= 24) {
        const auto appendGroup = [&out](const uint8_t* group) {
            ITNStringAppender::AppendFormat(&out, kGroup, group[0], group[1], group[2], group[3], group[4], group[5],
                                            group[6], group[7]);
        };
        appendGroup(b);
        appendGroup(b + 8);
        ITNStringAppender::AppendCString(&out, " ... ");
        appendGroup(b + length - 8);
    } else {
        for (uint64_t i = 0; i < length; ++i)
            ITNStringAppender::AppendFormat(&out, "%02x", b[i]);
    }
    ITNStringAppender::AppendCString(&out, "}");
}

void ITNData::GetBytes(void* buffer)
{
    GetBytes(buffer, TNRange(0, Length()));
}

void ITNData::GetBytes(void* buffer, TNRange range)
{
    base::CheckRange(range, Length());
    base::CheckLength(static_cast<int64_t>(range.length), buffer);
    if (range.length != 0)
        std::memcpy(buffer, Bytes() + range.start, range.length);
}

ITNData* ITNData::Subdata(TNRange range)
{
    base::CheckRange(range, Length());
    return Data::Create(Bytes() + range.start, static_cast<int64_t>(range.length));
}

} // namespace data
} // namespace tnfoundation
