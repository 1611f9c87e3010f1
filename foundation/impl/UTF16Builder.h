#pragma once

#include <cstdint>

#include "foundation/data/ITNStringAppender.h"

namespace tnfoundation {
namespace data { class ITNString; }

namespace impl {

// Collects UTF-16 code units, first in inline storage, then in one heap block
// that can become a UTF16String in place, so that Detach hands the text over
// without copying. Also offers the editing operations of mutable strings.
class UTF16Builder : public data::ITNStringAppender {
public:
    // No inline storage; a heap block for at least reserve units when reserve > 0.
    explicit UTF16Builder(int64_t reserve);
    ~UTF16Builder() override;

    UTF16Builder(const UTF16Builder&) = delete;
    UTF16Builder& operator=(const UTF16Builder&) = delete;

    void AppendChars(const wchar_t* units, int64_t count) override;
    void Append(data::ITNString* string, data::TNRange range) override;
    void AppendEncoded(const uint8_t* bytes, int64_t count, util::ITNEncoding* encoding) override;
    // Each byte widened as a signed 8-bit value (0x80-0xFF give 0xFF80-0xFFFF).
    void AppendASCII(const char* text, int64_t count) override;
    void AppendChar(wchar_t unit);

    // Insert at a position from 0 to Length().
    void InsertChars(int32_t position, const wchar_t* units, int64_t count);
    void InsertString(int32_t position, data::ITNString* string, data::TNRange range);
    void Delete(data::TNRange range);
    // The range's units replaced by the whole string.
    void Replace(data::TNRange range, data::ITNString* string);
    // Room for at least capacity units.
    void Reserve(int64_t capacity);
    // Shortens, or lengthens by units whose values are not set.
    void SetLength(int32_t length);
    void ToLowerCase();
    void ToUpperCase();
    // Removes white space at both ends.
    void Trim();

    // The text as a new UTF16String with one reference; the builder is empty
    // and usable afterwards.
    void Detach(data::ITNString** out);
    data::ITNString* DetachAutoreleased();

    const wchar_t* Chars() const { return chars_; }
    int32_t Length() const { return length_; }
    int32_t Capacity() const { return capacity_; }
    bool IsInline() const { return chars_ == inline_; }

protected:
    // Starts in the derived class's inline units.
    UTF16Builder(wchar_t* inlineUnits, uint16_t inlineCapacity) noexcept;

private:
    // Room for count more units without moving to a bigger block.
    void Grow(int64_t count);
    // Inserts a gap of count units at position, growing when needed.
    void MakeRoom(int64_t count, int32_t position);
    void CheckPosition(int32_t position) const;
    // The heap block that holds the units.
    void* Block() const;
    void MapCase(uint32_t flags);

    wchar_t* chars_;
    int32_t length_;
    int32_t capacity_;
    uint16_t inlineCapacity_;
    wchar_t* inline_;
};

// A builder with inline room for N units.
template <int N>
class UTF16BuilderT : public UTF16Builder {
public:
    UTF16BuilderT() noexcept : UTF16Builder(inlineUnits_, N) {}

private:
    wchar_t inlineUnits_[N];
};

} // namespace impl
} // namespace tnfoundation
