/*
 * Supplies the string behaviour that does not depend on where the units are stored, and the
 * functions that create strings. Comparing, hashing and copying read through the virtual
 * accessors, so equal texts match and hash alike even when their classes store them differently.
 * In creation, the forms with an out pointer hand over a reference, and the returning forms wrap
 * such a result in AutoRelease. Range arguments are widened to unsigned 64-bit, which turns
 * negative values into huge ones that a range check refuses.
 */
#include "foundation/data/ITNString.h"

#include <cstring>
#include <cwchar>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/base/ArgumentList.h"
#include "foundation/base/ITNAutoReleasePool.h"
#include "foundation/base/Malloc.h"
#include "foundation/base/TNException.h"
#include "foundation/data/ITNStringAppender.h"
#include "foundation/data/UTF16String.h"
#include "foundation/data/UTF16Wrapper.h"
#include "foundation/impl/TNASCIIWrapper.h"
#include "foundation/impl/TNLiteralCache.h"
#include "foundation/impl/UnitWindow.h"
#include "foundation/impl/UTF16Builder.h"

namespace tnfoundation {
namespace data {

namespace {

// Units a hash reads: all of a short string, else the first and the last 8.
constexpr uint32_t kHashedUnits = 16;
constexpr uint32_t kHashedHalf = kHashedUnits / 2;

} // namespace

bool ITNString::Equals(ITNType* other)
{
    if (other == this)
        return true;
    // A null other also ends here, since dynamic_cast of null gives null.
    ITNString* string = dynamic_cast<ITNString*>(other);
    if (string == nullptr)
        return false;
    const int32_t length = Length();
    if (string->Length() != length)
        return false;
    // Both texts are read through windows, so neither needs contiguous units of its own.
    impl::UnitWindow mine(this, TNRange(0, length));
    impl::UnitWindow theirs(string, TNRange(0, length));
    for (int32_t i = 0; i < length; ++i) {
        if (mine.At(i) != theirs.At(i))
            return false;
    }
    return true;
}

uint32_t ITNString::HashOfUnits(uint32_t length, const wchar_t* selected)
{
    // For a longer string, selected holds just the 16 chosen units, so the loop must stop there
    // although length is larger.
    const uint32_t count = length <= kHashedUnits ? length : kHashedUnits;
    // Starting from the length separates long strings whose selected units agree. For the single
    // unit 65 the loop gives 1 * 257 + 65 = 322, and the last line (322 << 1) + 322 = 966. An
    // empty string hashes to 0.
    uint32_t hash = length;
    for (uint32_t i = 0; i < count; ++i)
        hash = hash * 257 + static_cast<uint16_t>(selected[i]);
    // The remainder keeps the shift below 32, as a shift by the full width is undefined.
    return (hash << (length % 32)) + hash;
}

uint32_t ITNString::Hash()
{
    const uint32_t length = static_cast<uint32_t>(Length());
    wchar_t selected[kHashedUnits];
    if (length <= kHashedUnits) {
        GetChars(selected, TNRange(0, length));
    } else {
        // With 20 units this takes 0 to 7 and then 12 to 19. Strings that differ only between
        // those share a hash, and Equals has to tell them apart.
        GetChars(selected, TNRange(0, kHashedHalf));
        GetChars(selected + kHashedHalf, TNRange(length - kHashedHalf, kHashedHalf));
    }
    return HashOfUnits(length, selected);
}

void ITNString::Describe(ITNStringAppender& out)
{
    out.Append(this, TNRange(0, Length()));
}

ITNString* ITNString::Clone()
{
    // The caller owns the reference; unlike Copy with a returned string, nothing is autoreleased.
    return UTF16String::Substring(this, TNRange(0, Length()));
}

void ITNString::GetChars(wchar_t* buffer, TNRange range)
{
    base::CheckRange(range, Length());
    base::CheckLength(static_cast<int64_t>(range.length), buffer);
    // Contiguous units are copied in one block; other strings are asked unit by unit through
    // CharAt, whose index fits 32 bits because the range was checked against Length.
    const wchar_t* direct = DirectChars();
    if (direct != nullptr) {
        if (range.length != 0)
            std::memcpy(buffer, direct + range.start, range.length * sizeof(wchar_t));
        return;
    }
    for (uint64_t i = 0; i < range.length; ++i)
        buffer[i] = CharAt(static_cast<int32_t>(range.start + i));
}

const wchar_t* ITNString::UTF16CString()
{
    const wchar_t* direct = DirectChars();
    if (direct != nullptr)
        return direct;
    const int32_t length = Length();
    // Widened before adding 1, so that the terminator's place cannot overflow a 32-bit length. The
    // pool owns the memory and the caller must not free it.
    wchar_t* copy = static_cast<wchar_t*>(base::ITNAutoReleasePool::Allocate(
        (static_cast<size_t>(length) + 1) * sizeof(wchar_t), base::Malloc::Default()));
    GetChars(copy, TNRange(0, length));
    copy[length] = 0;
    return copy;
}

void ITNString::Create(ITNString** out, const wchar_t* units, int64_t count)
{
    base::CheckNotNull(out);
    base::CheckLength(count, units);
    // Lengths are 32-bit, so a larger count is refused before the cast below could truncate it.
    if (count > INT32_MAX)
        base::ThrowOutOfMemory();
    *out = UTF16String::Create(units, static_cast<int32_t>(count));
}

void ITNString::Create(ITNString** out, const wchar_t* text)
{
    base::CheckNotNull(text);
    Create(out, text, static_cast<int64_t>(std::wcslen(text)));
}

ITNString* ITNString::Create(const wchar_t* text)
{
    ITNString* string;
    Create(&string, text);
    return AutoRelease(string);
}

ITNString* ITNString::Create(const wchar_t* units, int64_t count)
{
    ITNString* string;
    Create(&string, units, count);
    return AutoRelease(string);
}

void ITNString::Wrap(ITNString** out, const wchar_t* text, base::ITNAllocator* owner)
{
    base::CheckNotNull(out);
    base::CheckNotNull(text);
    // The text is measured once and not copied, so it must stay unchanged and alive as long as the
    // string uses it.
    const size_t length = std::wcslen(text);
    if (length > INT32_MAX)
        base::ThrowOutOfMemory();
    *out = UTF16Wrapper::Create(text, static_cast<uint32_t>(length), owner);
}

ITNString* ITNString::Wrap(const wchar_t* text, base::ITNAllocator* owner)
{
    ITNString* string;
    Wrap(&string, text, owner);
    return AutoRelease(string);
}

void ITNString::Copy(ITNString** out, ITNString* string)
{
    base::CheckNotNull(out);
    base::CheckNotNull(string);
    *out = UTF16String::Substring(string, TNRange(0, string->Length()));
}

ITNString* ITNString::Copy(ITNString* string)
{
    ITNString* copy;
    Copy(&copy, string);
    return AutoRelease(copy);
}

ITNString* ITNString::Concat(ITNString* first, ITNString* second)
{
    base::CheckNotNull(first);
    base::CheckNotNull(second);
    return AutoRelease(UTF16String::Concat(first, second));
}

ITNString* ITNString::Substring(ITNString* string, TNRange range)
{
    base::CheckNotNull(string);
    return AutoRelease(UTF16String::Substring(string, range));
}

ITNString* ITNString::Substring(ITNString* string, int32_t start)
{
    base::CheckNotNull(string);
    // Length 5 and start 2 give the range at 2 with 3 units. Start 7 gives -2, which as an
    // unsigned length lies far beyond the text.
    const int64_t length = static_cast<int64_t>(string->Length()) - start;
    return Substring(string, TNRange(static_cast<uint64_t>(static_cast<int64_t>(start)),
                                     static_cast<uint64_t>(length)));
}

ITNString* ITNString::Substring(ITNString* string, int32_t start, int32_t end)
{
    // The difference in 32 bits, sign-extended: an end below the start is out of range.
    const int32_t length = static_cast<int32_t>(static_cast<uint32_t>(end) - static_cast<uint32_t>(start));
    // Start 2 and end 5 select 3 units; start 5 and end 2 give -3, which widens to a huge length.
    return Substring(string, TNRange(static_cast<uint64_t>(static_cast<int64_t>(start)),
                                     static_cast<uint64_t>(static_cast<int64_t>(length))));
}

ITNString* ITNString::Empty()
{
    return impl::TNLiteralCache::Add("", 0);
}

void ITNString::GetAllChars(ITNString* string, wchar_t* buffer)
{
    base::CheckNotNull(string);
    // The buffer needs room for Length() units.
    string->GetChars(buffer, TNRange(0, string->Length()));
}

void ITNString::FormatV(ITNString** out, const char* format, va_list args)
{
    // Checked before any formatting; *out is filled by the final Detach, once the whole text has
    // been built.
    base::CheckNotNull(out);
    impl::UTF16BuilderT<255> text;
    ITNStringAppender::AppendFormatV(&text, format, args);
    text.Detach(out);
}

void ITNString::Format(ITNString** out, const char* format, ...)
{
    base::ArgumentList list;
    // A variadic function cannot pass its arguments on directly, so they travel to FormatV as a
    // va_list.
    va_start(list.args, format);
    FormatV(out, format, list.args);
}

ITNString* ITNString::FormatV(const char* format, va_list args)
{
    ITNString* string;
    FormatV(&string, format, args);
    return AutoRelease(string);
}

ITNString* ITNString::Format(const char* format, ...)
{
    base::ArgumentList list;
    va_start(list.args, format);
    return FormatV(format, list.args);
}

} // namespace data
} // namespace tnfoundation
