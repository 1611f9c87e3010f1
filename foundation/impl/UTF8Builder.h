#pragma once

#include <cstdint>

#include "foundation/data/ITNStringAppender.h"

namespace tnfoundation {
namespace impl {

// Collects UTF-8 bytes, first in inline storage, then in a heap block. The
// log builds its lines in one.
class UTF8Builder : public data::ITNStringAppender {
public:
    ~UTF8Builder() override;

    UTF8Builder(const UTF8Builder&) = delete;
    UTF8Builder& operator=(const UTF8Builder&) = delete;

    // UTF-16 units encoded as UTF-8.
    void AppendChars(const wchar_t* units, int64_t count) override;
    void Append(data::ITNString* string, data::TNRange range) override;
    // ASCII and UTF-8 bytes unchanged, others decoded and encoded as UTF-8.
    void AppendEncoded(const uint8_t* bytes, int64_t count, util::ITNEncoding* encoding) override;
    // The bytes unchanged.
    void AppendASCII(const char* text, int64_t count) override;

    // The bytes; the block always has room for a NUL after them.
    char* Bytes() const { return bytes_; }
    int32_t Length() const { return length_; }
    int32_t Capacity() const { return capacity_; }
    bool IsInline() const { return bytes_ == inline_; }

protected:
    UTF8Builder(char* inlineBytes, uint16_t inlineCapacity) noexcept;

private:
    // Makes count more bytes part of the text at the end; returns where they start.
    char* Grow(int64_t count);

    char* bytes_;
    int32_t length_;
    int32_t capacity_;
    uint16_t inlineCapacity_;
    char* inline_;
};

// A builder with inline room for N bytes (and the NUL after them).
template <int N>
class UTF8BuilderT : public UTF8Builder {
public:
    UTF8BuilderT() noexcept : UTF8Builder(inlineBytes_, N) {}

private:
    char inlineBytes_[N + 1];
};

} // namespace impl
} // namespace tnfoundation
