#pragma once

#include <cstdint>

#include "foundation/data/ITNMutableString.h"
#include "foundation/impl/UTF16Builder.h"

namespace tnfoundation {
namespace data {

// The mutable string: the first 255 units live inside the object, longer
// texts in one heap block that Detach hands over without copying.
class MutableString : public ITNMutableString {
public:
    // Inline units.
    static constexpr int32_t kInlineUnits = 255;

    // An empty string with one reference; a capacity above 0 is reserved at
    // once, a negative one is "size < 0".
    static void Create(MutableString** out, int32_t capacity);
    // The same, autoreleased.
    static MutableString* Create(int32_t capacity);

    int32_t Length() override;
    wchar_t CharAt(int32_t index) override;
    // The units themselves, NUL-terminated, valid until the next edit.
    const wchar_t* UTF16CString() override;
    const wchar_t* DirectChars() override;

    MutableString* AppendEncoded(const uint8_t* bytes, int64_t count, util::ITNEncoding* encoding) override;
    MutableString* AppendFormatV(const char* format, va_list args) override;
    MutableString* InsertChars(int32_t index, const wchar_t* units, int64_t count) override;
    MutableString* InsertUTF16CString(int32_t index, const wchar_t* text) override;
    MutableString* InsertString(int32_t index, ITNString* string, TNRange range) override;
    MutableString* InsertString(int32_t index, ITNString* string) override;
    MutableString* Delete(TNRange range) override;
    MutableString* Clear() override;
    MutableString* Trim() override;
    MutableString* Replace(TNRange range, ITNString* string) override;
    ITNString** Detach(ITNString** out) override;

    // Units the text can reach before the next allocation.
    int32_t Capacity() const { return builder_.Capacity(); }
    // Whether the text lives inside the object.
    bool IsInline() const { return builder_.IsInline(); }

private:
    // A builder with room for one unit past its inline capacity, where
    // UTF16CString puts the terminator. (Heap blocks always have it.)
    class TerminatedBuilder : public impl::UTF16Builder {
    public:
        TerminatedBuilder() noexcept : UTF16Builder(units_, kInlineUnits) {}

    private:
        wchar_t units_[kInlineUnits + 1];
    };

    MutableString() noexcept {}

    TerminatedBuilder builder_;
};

} // namespace data
} // namespace tnfoundation
