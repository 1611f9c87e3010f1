/*
 * Builds strings whose object, units and terminator share one heap block. Create, Substring and
 * Concat allocate a zeroed block for the final length and fill in the units. InitInPlace instead
 * constructs the object in front of units that already stand in the block.
 */
#include "foundation/data/UTF16String.h"

#include <cstddef>
#include <cstring>

#include "foundation/Ref.h"
#include "foundation/base/ArgumentChecks.h"
#include "foundation/base/TNException.h"

namespace tnfoundation {
namespace data {

UTF16String::UTF16String(uint32_t length) noexcept : UTF16Base(length) {}

UTF16String* UTF16String::Allocate(int64_t length)
{
    // The length comes in 64 bits so that the sum of two int32_t lengths in Concat can be tested
    // before it is narrowed.
    if (length > INT32_MAX)
        base::ThrowOutOfMemory();
    // The block is zeroed, so the terminator is in place.
    return new (ExtraBytes{static_cast<std::size_t>(length) * sizeof(wchar_t)})
        UTF16String(static_cast<uint32_t>(length));
}

UTF16String* UTF16String::Create(const wchar_t* units, int32_t length)
{
    base::CheckLength(length, units);
    UTF16String* string = Allocate(length);
    if (length != 0)
        std::memcpy(string->units_, units, static_cast<std::size_t>(length) * sizeof(wchar_t));
    return string;
}

UTF16String* UTF16String::Substring(ITNString* string, TNRange range)
{
    base::CheckRange(range, static_cast<uint64_t>(string->Length()));
    // The Ref releases the unfinished string if GetChars throws; Detach passes its reference to
    // the caller.
    Ref<UTF16String> result(Allocate(static_cast<int64_t>(range.length)));
    string->GetChars(result->units_, range);
    return result.Detach();
}

UTF16String* UTF16String::Concat(ITNString* first, ITNString* second)
{
    const int32_t firstLength = first->Length();
    const int32_t secondLength = second->Length();
    Ref<UTF16String> result(Allocate(static_cast<int64_t>(firstLength) + secondLength));
    first->GetChars(result->units_, TNRange(0, firstLength));
    second->GetChars(result->units_ + firstLength, TNRange(0, secondLength));
    return result.Detach();
}

UTF16String* UTF16String::InitInPlace(void* block, uint32_t length)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    // The units are not moved, so units_ must fall exactly where the builder wrote them.
    static_assert(offsetof(UTF16String, units_) == kUnitsOffset,
                  "builders hand over blocks with the units at this offset");
#pragma GCC diagnostic pop
    UTF16String* string = new (block) UTF16String(length);
    // This block need not be zeroed, so the terminator is written explicitly.
    string->units_[length] = 0;
    return string;
}

const wchar_t* UTF16String::UTF16CString()
{
    return units_;
}

const wchar_t* UTF16String::DirectChars()
{
    return units_;
}

} // namespace data
} // namespace tnfoundation
