/*
 * Gathers UTF-8 text in one block that starts inline and moves to the heap when it outgrows that.
 * The append methods first work out how many bytes they add, have Grow claim that many, then fill
 * the claimed space. Text in other encodings takes a detour through UTF-16. Growing can move the
 * block, so a pointer from Bytes() holds only until the next append.
 */
#include "foundation/impl/UTF8Builder.h"

#include <cstring>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/base/Malloc.h"
#include "foundation/base/TNException.h"
#include "foundation/data/ITNString.h"
#include "foundation/impl/UTF16Builder.h"
#include "foundation/util/ASCII.h"
#include "foundation/util/UTF8.h"

namespace tnfoundation {
namespace impl {

UTF8Builder::UTF8Builder(char* inlineBytes, uint16_t inlineCapacity) noexcept
    : bytes_(inlineBytes), length_(0), capacity_(inlineCapacity), inlineCapacity_(inlineCapacity),
      inline_(inlineBytes)
{
}

UTF8Builder::~UTF8Builder()
{
    if (!IsInline())
        base::Malloc::Dealloc(bytes_);
}

char* UTF8Builder::Grow(int64_t count)
{
    if (count > static_cast<int64_t>(capacity_) - length_) {
        // 64-bit counts: a size beyond 32 bits is an allocation failure.
        if (count > INT32_MAX - static_cast<int64_t>(length_))
            base::ThrowOutOfMemory();
        // Rounds up to a multiple of 512 above the needed length, which leaves the last byte for
        // the NUL: 511 needed bytes give a size of 512 and a capacity of 511, 512 needed bytes
        // give 1024 and 1023.
        const int64_t size = (count + 512 + length_) & ~static_cast<int64_t>(0x1ff);
        if (size - 1 > INT32_MAX)
            base::ThrowOutOfMemory();
        char* block;
        // The inline bytes are no heap block and cannot go to Realloc, so the first move copies
        // them.
        if (IsInline()) {
            block = static_cast<char*>(base::Malloc::Alloc(static_cast<size_t>(size)));
            std::memcpy(block, inline_, static_cast<size_t>(length_));
        } else {
            block = static_cast<char*>(base::Malloc::Realloc(bytes_, static_cast<size_t>(size)));
        }
        bytes_ = block;
        capacity_ = static_cast<int32_t>(size - 1);
    }
    char* start = bytes_ + length_;
    // The new bytes count as text before the caller has written them.
    length_ += static_cast<int32_t>(count);
    return start;
}

void UTF8Builder::AppendASCII(const char* text, int64_t count)
{
    base::CheckLength(count, text);
    char* start = Grow(count);
    // memcpy must not get a null pointer, even for zero bytes.
    if (count != 0)
        std::memcpy(start, text, static_cast<size_t>(count));
}

void UTF8Builder::AppendChars(const wchar_t* units, int64_t count)
{
    base::CheckLength(count, units);
    util::UTF8* utf8 = util::UTF8::Instance();
    const size_t bytes = utf8->ByteCount(units, static_cast<size_t>(count), 0);
    uint8_t* start = reinterpret_cast<uint8_t*>(Grow(static_cast<int64_t>(bytes)));
    size_t written;
    utf8->Encode(units, static_cast<size_t>(count), 0, start, bytes, &written);
}

void UTF8Builder::Append(data::ITNString* string, data::TNRange range)
{
    base::CheckNotNull(string);
    util::UTF8* utf8 = util::UTF8::Instance();
    size_t bytes;
    // Without a buffer the call only reports the size; the second call fills the claimed space.
    string->GetBytes(range, utf8, 0, nullptr, 0, &bytes);
    uint8_t* start = reinterpret_cast<uint8_t*>(Grow(static_cast<int64_t>(bytes)));
    string->GetBytes(range, utf8, 0, start, static_cast<int64_t>(bytes), &bytes);
}

void UTF8Builder::AppendEncoded(const uint8_t* bytes, int64_t count, util::ITNEncoding* encoding)
{
    base::CheckNotNull(encoding);
    if (encoding == util::ASCII::Instance() || encoding == util::UTF8::Instance()) {
        AppendASCII(reinterpret_cast<const char*>(bytes), count);
        return;
    }
    UTF16BuilderT<255> units;
    units.AppendEncoded(bytes, count, encoding);
    AppendChars(units.Chars(), units.Length());
}

} // namespace impl
} // namespace tnfoundation
