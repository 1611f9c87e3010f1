#pragma once

#include "foundation/data/ITNString.h"

namespace tnfoundation {
namespace impl {

// 7-bit text presented in place as a string, one code unit per byte. The
// text is neither copied nor owned and must stay unchanged while the wrapper
// lives.
class TNASCIIWrapper : public data::ITNString {
public:
    // The bytes before the NUL.
    explicit TNASCIIWrapper(const char* text) noexcept;
    TNASCIIWrapper(const char* text, int32_t length) noexcept;

    // Bytes compared with another wrapper, else the string equality.
    bool Equals(ITNType* other) override;
    // A UTF16String copy with one reference.
    data::ITNString* Clone() override;
    const char* UTF8CString() override;
    int32_t Length() override;
    void GetChars(wchar_t* buffer, data::TNRange range) override;
    wchar_t CharAt(int32_t index) override;
    const wchar_t* DirectChars() override;
    // ASCII-compatible encodings copy the bytes themselves.
    size_t GetBytes(data::TNRange range, util::ITNEncoding* encoding, uint8_t lossByte, uint8_t* out,
                    int64_t capacity, size_t* bytesUsed) override;
    // The text itself for ASCII-compatible encodings.
    const char* CString(util::ITNEncoding* encoding) override;

    const char* Text() const { return text_; }
    // The string hash of length bytes, each seen as one unit.
    static uint32_t HashOf(const char* text, int32_t length);

protected:
    friend class TNLiteralCache;

    const char* text_;
    int32_t length_;
};

// An interned wrapper: immortal, one per distinct text, made only by
// TNLiteralCache::Add.
class TNLiteral : public TNASCIIWrapper {
public:
    // The literal itself.
    data::ITNString* Clone() override;

private:
    friend class TNLiteralCache;

    TNLiteral(const char* text, int32_t length) noexcept : TNASCIIWrapper(text, length) {}
    ~TNLiteral() override;
};

} // namespace impl
} // namespace tnfoundation
