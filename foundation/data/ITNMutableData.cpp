/*
 * Expresses most edits of the bytes as the replacement of one range: an insertion replaces an
 * empty range, a deletion puts nothing in its place, and setting replaces everything. These meet
 * in ReplaceBytes, which checks the arguments, secures the source bytes and leaves the resizing
 * and copying to Replace. Overwriting and zeroing keep the length and write in place.
 */
#include "foundation/data/ITNMutableData.h"

#include <cstring>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/data/StableBytes.h"

namespace tnfoundation {
namespace data {

namespace {

// The edit once its arguments are checked; bytes do not lie in the data.
void Replace(ITNMutableData* data, TNRange range, const void* bytes, uint64_t count)
{
    // Length 10 and a range from 2 to 5 leave a tail of 5 bytes. A count of 5 grows the data to 12
    // and moves the tail from 5 to 7; a count of 1 moves it to 3, then cuts the data to 8. An
    // equal count leaves the tail alone.
    const uint64_t length = data->Length();
    const uint64_t tailLength = length - range.End();
    if (count > range.length) {
        // Growing first gives the tail room, and the pointer is fetched afterwards because growing
        // may move the bytes.
        data->SetLength(static_cast<int64_t>(length + (count - range.length)));
        uint8_t* const buffer = data->MutableBytes();
        std::memmove(buffer + range.start + count, buffer + range.End(), tailLength);
    } else if (count < range.length) {
        uint8_t* const buffer = data->MutableBytes();
        std::memmove(buffer + range.start + count, buffer + range.End(), tailLength);
        // Cutting before the move would lose the end of the tail.
        data->SetLength(static_cast<int64_t>(length - (range.length - count)));
    }
    // DeleteRange comes here with a null pointer and count 0, which memcpy must not be given.
    if (count != 0)
        std::memcpy(data->MutableBytes() + range.start, bytes, count);
}

} // namespace

ITNMutableData* ITNMutableData::ReplaceBytes(TNRange range, const void* bytes, int64_t count)
{
    base::CheckRange(range, Length());
    base::CheckLength(count, bytes);
    const auto units = static_cast<uint64_t>(count);
    // Bytes of this data move when it grows or when its tail moves.
    const StableBytes source(bytes, static_cast<size_t>(units), Bytes(), static_cast<size_t>(Length()));
    Replace(this, range, source.Bytes(), units);
    return this;
}

ITNMutableData* ITNMutableData::AppendBytes(const void* bytes, int64_t count)
{
    return ReplaceBytes(TNRange(Length(), 0), bytes, count);
}

ITNMutableData* ITNMutableData::AppendData(ITNData* other)
{
    base::CheckNotNull(other);
    return AppendBytes(other->Bytes(), static_cast<int64_t>(other->Length()));
}

ITNMutableData* ITNMutableData::IncreaseLength(int64_t extra)
{
    return SetLength(static_cast<int64_t>(Length()) + extra);
}

ITNMutableData* ITNMutableData::InsertBytes(uint64_t index, const void* bytes, int64_t count)
{
    return ReplaceBytes(TNRange(index, 0), bytes, count);
}

ITNMutableData* ITNMutableData::InsertData(uint64_t index, ITNData* other)
{
    base::CheckNotNull(other);
    return InsertBytes(index, other->Bytes(), static_cast<int64_t>(other->Length()));
}

ITNMutableData* ITNMutableData::DeleteRange(TNRange range)
{
    return ReplaceBytes(range, nullptr, 0);
}

ITNMutableData* ITNMutableData::ReplaceBytesInRange(TNRange range, const void* bytes)
{
    base::CheckRange(range, Length());
    base::CheckLength(static_cast<int64_t>(range.length), bytes);
    // The source may overlap the range, hence memmove; as the length stays, no stable copy is
    // needed.
    if (range.length != 0)
        std::memmove(MutableBytes() + range.start, bytes, range.length);
    return this;
}

ITNMutableData* ITNMutableData::ReplaceWithData(TNRange range, ITNData* other)
{
    base::CheckNotNull(other);
    return ReplaceBytes(range, other->Bytes(), static_cast<int64_t>(other->Length()));
}

ITNMutableData* ITNMutableData::ReplaceWithSubdata(TNRange range, ITNData* other, TNRange otherRange)
{
    base::CheckNotNull(other);
    // Checked here because ReplaceBytes sees just a pointer and a count, and could not tell that
    // they run past the end of other.
    base::CheckRange(otherRange, other->Length());
    return ReplaceBytes(range, other->Bytes() + otherRange.start, static_cast<int64_t>(otherRange.length));
}

ITNMutableData* ITNMutableData::SetData(ITNData* other)
{
    base::CheckNotNull(other);
    return SetBytes(other->Bytes(), static_cast<int64_t>(other->Length()));
}

ITNMutableData* ITNMutableData::SetBytes(const void* bytes, int64_t count)
{
    return ReplaceBytes(TNRange(0, Length()), bytes, count);
}

ITNMutableData* ITNMutableData::ResetBytes(TNRange range)
{
    base::CheckRange(range, Length());
    if (range.length != 0)
        std::memset(MutableBytes() + range.start, 0, range.length);
    return this;
}

} // namespace data
} // namespace tnfoundation
