/*
 * Lets 7-bit text act as a string without copying it: units are widened from bytes on request,
 * while ASCII-compatible encodings get the bytes as they are. There are no wide units to point at,
 * so DirectChars answers null and callers read through CharAt or GetChars. Clone must copy,
 * because the wrapper does not own its text; a literal, which lives for ever, returns itself.
 */
#include "foundation/impl/TNASCIIWrapper.h"

#include <cstring>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/data/UTF16String.h"
#include "foundation/util/ITNEncoding.h"

namespace tnfoundation {
namespace impl {

TNASCIIWrapper::TNASCIIWrapper(const char* text) noexcept
    : text_(text), length_(static_cast<int32_t>(std::strlen(text)))
{
}

TNASCIIWrapper::TNASCIIWrapper(const char* text, int32_t length) noexcept : text_(text), length_(length) {}

uint32_t TNASCIIWrapper::HashOf(const char* text, int32_t length)
{
    wchar_t selected[16];
    // Up to 16 bytes are hashed whole; a longer text gives its first 8 and last 8, so 20 bytes
    // give 0 to 7 and 12 to 19. The choice has to agree with the hash of other strings, since
    // equal strings need equal hashes.
    const int32_t head = length <= 16 ? length : 8;
    for (int32_t i = 0; i < head; ++i)
        selected[i] = static_cast<unsigned char>(text[i]);
    if (length > 16) {
        for (int32_t i = 0; i < 8; ++i)
            selected[8 + i] = static_cast<unsigned char>(text[length - 8 + i]);
    }
    return HashOfUnits(static_cast<uint32_t>(length), selected);
}

bool TNASCIIWrapper::Equals(ITNType* other)
{
    if (other == this)
        return true;
    // A null other also gives null here and is left to ITNString::Equals.
    TNASCIIWrapper* wrapper = dynamic_cast<TNASCIIWrapper*>(other);
    if (wrapper == nullptr)
        return ITNString::Equals(other);
    return wrapper->length_ == length_ && std::memcmp(wrapper->text_, text_, static_cast<size_t>(length_)) == 0;
}

data::ITNString* TNASCIIWrapper::Clone()
{
    return data::UTF16String::Substring(this, data::TNRange(0, static_cast<uint64_t>(length_)));
}

const char* TNASCIIWrapper::UTF8CString()
{
    // 7-bit text is already UTF-8. A wrapper made with an explicit length needs a NUL at that
    // length for this to end there.
    return text_;
}

int32_t TNASCIIWrapper::Length()
{
    return length_;
}

void TNASCIIWrapper::GetChars(wchar_t* buffer, data::TNRange range)
{
    base::CheckRange(range, static_cast<uint64_t>(length_));
    base::CheckLength(static_cast<int64_t>(range.length), buffer);
    for (uint64_t i = 0; i < range.length; ++i)
        buffer[i] = static_cast<unsigned char>(text_[range.start + i]);
}

wchar_t TNASCIIWrapper::CharAt(int32_t index)
{
    base::CheckIndex(index, static_cast<uint64_t>(length_));
    return static_cast<unsigned char>(text_[index]);
}

const wchar_t* TNASCIIWrapper::DirectChars()
{
    return nullptr;
}

size_t TNASCIIWrapper::GetBytes(data::TNRange range, util::ITNEncoding* encoding, uint8_t lossByte, uint8_t* out,
                                int64_t capacity, size_t* bytesUsed)
{
    base::CheckRange(range, static_cast<uint64_t>(length_));
    base::CheckLength(capacity, out);
    base::CheckNotNull(encoding);
    base::CheckNotNull(bytesUsed);
    if (!encoding->IsASCIICompatible())
        return ITNString::GetBytes(range, encoding, lossByte, out, capacity, bytesUsed);
    size_t count = static_cast<size_t>(range.length);
    // Without an output buffer the full count is reported, so a caller can measure first. With
    // one, a range of 10 and a capacity of 4 copy 4 bytes and report 4.
    if (out != nullptr) {
        if (static_cast<uint64_t>(capacity) < count)
            count = static_cast<size_t>(capacity);
        std::memcpy(out, text_ + range.start, count);
    }
    *bytesUsed = count;
    return count;
}

const char* TNASCIIWrapper::CString(util::ITNEncoding* encoding)
{
    base::CheckNotNull(encoding);
    return encoding->IsASCIICompatible() ? text_ : ITNString::CString(encoding);
}

TNLiteral::~TNLiteral() = default;

data::ITNString* TNLiteral::Clone()
{
    return this;
}

} // namespace impl
} // namespace tnfoundation
