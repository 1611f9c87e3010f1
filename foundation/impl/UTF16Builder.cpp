/*
 * Collects UTF-16 text in a growable buffer and turns it into a string. Text starts in inline
 * storage, if there is any, and moves to a heap block when it outgrows it; that block leaves room
 * in front for a string object, so Detach need not copy the units into a new string. Inserts go
 * through MakeRoom, which grows the buffer, shifts the tail and raises length_, leaving a gap for
 * the caller to fill. Since this can move the units, InsertChars, InsertString and Replace first
 * copy a source that lies in the buffer.
 */
#include "foundation/impl/UTF16Builder.h"

#include <windows.h>

#include <cstring>
#include <cwctype>

#include "foundation/Ref.h"
#include "foundation/base/ArgumentChecks.h"
#include "foundation/base/Malloc.h"
#include "foundation/base/TNException.h"
#include "foundation/data/ITNString.h"
#include "foundation/data/StableBytes.h"
#include "foundation/data/UTF16String.h"
#include "foundation/util/ITNEncoding.h"

namespace tnfoundation {
namespace impl {

namespace {

// A heap block holds the string object's fields in front of the units and a
// terminator after them.
constexpr int64_t kRoomUnits = data::UTF16String::kUnitsOffset / sizeof(wchar_t);
// With 2-byte units, the 20 bytes in front are 10 units, and the terminator makes 11.
constexpr int64_t kOverheadUnits = kRoomUnits + 1;

// Whether the string reads the builder's own units (a mutable string given to
// itself): making room moves them, so such a string is copied first.
bool ReadsUnits(data::ITNString* string, const wchar_t* units)
{
    return units != nullptr && string->DirectChars() == units;
}

} // namespace

UTF16Builder::UTF16Builder(wchar_t* inlineUnits, uint16_t inlineCapacity) noexcept
    : chars_(inlineUnits), length_(0), capacity_(inlineCapacity), inlineCapacity_(inlineCapacity),
      inline_(inlineUnits)
{
}

// A reserve below 1 leaves the builder without storage until its first growth.
UTF16Builder::UTF16Builder(int64_t reserve) : UTF16Builder(nullptr, 0)
{
    if (reserve >= 1)
        Grow(reserve);
}

UTF16Builder::~UTF16Builder()
{
    if (!IsInline())
        base::Malloc::Dealloc(Block());
}

void* UTF16Builder::Block() const
{
    // Steps back from the units to the pointer the allocator gave out; meaningful only while the
    // units are on the heap.
    return reinterpret_cast<char*>(chars_) - data::UTF16String::kUnitsOffset;
}

// Here count is the number of units wanted beyond length_, not a total capacity.
void UTF16Builder::Grow(int64_t count)
{
    if (count <= static_cast<int64_t>(capacity_) - length_)
        return;
    // Counts are taken in 64 bits: a capacity beyond 32 bits is an
    // allocation failure, not a wrapped-around small block.
    if (count > INT32_MAX - static_cast<int64_t>(length_))
        base::ThrowOutOfMemory();
    // Adds the 11 overhead units and rounds up to a multiple of 256, 266 being 11 + 255. An empty
    // builder asked for 300 gets 566 cut down to 512 units, a capacity of 501.
    const int64_t units = (count + 266 + length_) & ~static_cast<int64_t>(255);
    // Rounding up can carry a count that passed the first test beyond what capacity_ holds.
    if (units - kOverheadUnits > INT32_MAX)
        base::ThrowOutOfMemory();
    const size_t bytes = static_cast<size_t>(units) * sizeof(wchar_t);
    char* block;
    // Inline units are not a heap block, so they are copied into a new one; Realloc carries
    // existing heap units along.
    if (IsInline()) {
        block = static_cast<char*>(base::Malloc::Alloc(bytes));
        if (length_ != 0)
            std::memcpy(block + data::UTF16String::kUnitsOffset, inline_, length_ * sizeof(wchar_t));
    } else {
        block = static_cast<char*>(base::Malloc::Realloc(Block(), bytes));
    }
    chars_ = reinterpret_cast<wchar_t*>(block + data::UTF16String::kUnitsOffset);
    capacity_ = static_cast<int32_t>(units - kOverheadUnits);
}

void UTF16Builder::MakeRoom(int64_t count, int32_t position)
{
    // Growing comes first because it may change chars_. With length_ 5, position 2 and count 3,
    // units 2 to 4 move to 5 to 7 and length_ becomes 8; the gap keeps stale units until the
    // caller writes it.
    Grow(count);
    if (position != length_)
        std::memmove(chars_ + position + count, chars_ + position, (length_ - position) * sizeof(wchar_t));
    length_ += static_cast<int32_t>(count);
}

void UTF16Builder::CheckPosition(int32_t position) const
{
    // Position may equal length_, which means appending. Seen as unsigned, a negative position
    // exceeds every length and fails the same test.
    if (static_cast<uint32_t>(position) > static_cast<uint32_t>(length_))
        base::CheckIndexFailed(position, static_cast<uint64_t>(length_) + 1);
}

void UTF16Builder::AppendChars(const wchar_t* units, int64_t count)
{
    InsertChars(length_, units, count);
}

void UTF16Builder::Append(data::ITNString* string, data::TNRange range)
{
    InsertString(length_, string, range);
}

void UTF16Builder::AppendEncoded(const uint8_t* bytes, int64_t count, util::ITNEncoding* encoding)
{
    base::CheckNotNull(encoding);
    base::CheckLength(count, bytes);
    const size_t byteCount = static_cast<size_t>(count);
    const size_t units = encoding->CharCount(bytes, byteCount);
    // Bytes that make no unit are bytes no decoder consumes (none, or a cut
    // sequence): they are not decoded, since a builder without storage has no
    // output to offer and the UTF-16 decoders refuse a null one.
    size_t consumed = 0;
    if (units != 0) {
        // Grow leaves length_ alone, so just the units the decoder really wrote are added to it.
        // They stay in the builder even if leftover bytes raise the error below.
        Grow(static_cast<int64_t>(units));
        size_t written = 0;
        consumed = encoding->Decode(bytes, byteCount, chars_ + length_, static_cast<size_t>(capacity_ - length_),
                                    &written);
        length_ += static_cast<int32_t>(written);
    }
    if (consumed < byteCount)
        base::ThrowIllegalArgumentF("decode failed");
}

void UTF16Builder::AppendASCII(const char* text, int64_t count)
{
    base::CheckLength(count, text);
    // Saved first, because MakeRoom raises length_.
    const int32_t position = length_;
    MakeRoom(count, position);
    // Bytes are sign-extended: 7-bit text keeps its values, while 0xE9 becomes 0xFFE9.
    for (int64_t i = 0; i < count; ++i)
        chars_[position + i] = static_cast<wchar_t>(static_cast<int16_t>(static_cast<signed char>(text[i])));
}

void UTF16Builder::AppendChar(wchar_t unit)
{
    MakeRoom(1, length_);
    chars_[length_ - 1] = unit;
}

void UTF16Builder::InsertChars(int32_t position, const wchar_t* units, int64_t count)
{
    base::CheckLength(count, units);
    CheckPosition(position);
    // Units of this text move when it grows or when its tail moves.
    const size_t bytes = static_cast<size_t>(count) * sizeof(wchar_t);
    // Must be made before MakeRoom, while the source can still be read at its old place.
    const data::StableBytes source(units, bytes, chars_, static_cast<size_t>(length_) * sizeof(wchar_t));
    MakeRoom(count, position);
    if (count != 0)
        std::memcpy(chars_ + position, source.Bytes(), bytes);
}

void UTF16Builder::InsertString(int32_t position, data::ITNString* string, data::TNRange range)
{
    base::CheckNotNull(string);
    CheckPosition(position);
    base::CheckRange(range, static_cast<uint64_t>(string->Length()));
    Ref<data::ITNString> copy;
    if (ReadsUnits(string, chars_)) {
        copy.Reset(data::UTF16String::Substring(string, range));
        string = copy;
        // The copy holds only the range, so its units start at 0.
        range = data::TNRange(0, range.length);
    }
    MakeRoom(static_cast<int64_t>(range.length), position);
    string->GetChars(chars_ + position, range);
}

void UTF16Builder::Delete(data::TNRange range)
{
    base::CheckRange(range, static_cast<uint64_t>(length_));
    const size_t tail = static_cast<size_t>(length_ - range.End());
    // Deleting 2 units at 1 from "abcdef" moves the 3 units from 3 on down to 1, leaving "adef".
    // The capacity stays.
    std::memmove(chars_ + range.start, chars_ + range.End(), tail * sizeof(wchar_t));
    length_ -= static_cast<int32_t>(range.length);
}

void UTF16Builder::Replace(data::TNRange range, data::ITNString* string)
{
    base::CheckRange(range, static_cast<uint64_t>(length_));
    base::CheckNotNull(string);
    Ref<data::ITNString> copy;
    // The copy is taken before the Delete or MakeRoom below can disturb the units being read.
    if (ReadsUnits(string, chars_)) {
        copy.Reset(data::UTF16String::Substring(string, data::TNRange(0, static_cast<uint64_t>(string->Length()))));
        string = copy;
    }
    const int32_t start = static_cast<int32_t>(range.start);
    // Only the difference in length is moved: putting 3 units in place of 5 deletes 2 at start,
    // and putting 5 in place of 3 opens 2 there. The new text then overwrites the gap and what is
    // left of the old range.
    const int32_t difference = static_cast<int32_t>(range.length) - string->Length();
    if (difference > 0)
        Delete(data::TNRange(range.start, static_cast<uint64_t>(difference)));
    else if (difference < 0)
        MakeRoom(-static_cast<int64_t>(difference), start);
    data::ITNString::GetAllChars(string, chars_ + start);
}

void UTF16Builder::Reserve(int64_t capacity)
{
    // The argument is a total, while Grow takes the units beyond length_.
    if (capacity > length_)
        Grow(capacity - length_);
}

void UTF16Builder::SetLength(int32_t length)
{
    base::CheckSize(length);
    // Units gained by growing are not cleared; the caller has to fill them.
    if (length > length_)
        MakeRoom(length - length_, length_);
    else
        length_ = length;
}

// Maps in place, which LCMapStringW permits for the upper and lower case flags. With empty text
// the call fails and nothing changes.
void UTF16Builder::MapCase(uint32_t flags)
{
    ::LCMapStringW(0, flags, chars_, length_, chars_, length_);
}

void UTF16Builder::ToLowerCase()
{
    MapCase(LCMAP_LOWERCASE);
}

void UTF16Builder::ToUpperCase()
{
    MapCase(LCMAP_UPPERCASE);
}

void UTF16Builder::Trim()
{
    // The end is trimmed first, so text of white space alone is empty before the leading units are
    // counted, and Delete has less to move.
    while (length_ > 0 && std::iswspace(chars_[length_ - 1]))
        --length_;
    int32_t leading = 0;
    while (leading < length_ && std::iswspace(chars_[leading]))
        ++leading;
    if (leading != 0)
        Delete(data::TNRange(0, static_cast<uint64_t>(leading)));
}

void UTF16Builder::Detach(data::ITNString** out)
{
    base::CheckNotNull(out);
    // Inline units have to be copied, whereas a heap block is cut to size and becomes the string
    // itself.
    if (IsInline()) {
        *out = data::UTF16String::Create(chars_, length_);
    } else {
        // Not below the object's own size, which the string's padding rounds up.
        size_t bytes = static_cast<size_t>(length_ + kOverheadUnits) * sizeof(wchar_t);
        if (bytes < sizeof(data::UTF16String))
            bytes = sizeof(data::UTF16String);
        void* block = base::Malloc::Realloc(Block(), bytes);
        *out = data::UTF16String::InitInPlace(block, static_cast<uint32_t>(length_));
        // The block now belongs to the string, so the builder goes back to its inline storage and
        // can be filled again.
        chars_ = inline_;
        capacity_ = inlineCapacity_;
    }
    length_ = 0;
}

data::ITNString* UTF16Builder::DetachAutoreleased()
{
    data::ITNString* string;
    Detach(&string);
    return ITNType::AutoRelease(string);
}

} // namespace impl
} // namespace tnfoundation
