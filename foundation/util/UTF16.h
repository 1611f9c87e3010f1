#pragma once

#include "foundation/util/ITNEncoding.h"

namespace tnfoundation {
namespace util {

// "UTF-16LE": the units as little-endian byte pairs. Encode and Decode need
// an output; counting goes through ByteCount and CharCount.
class UTF16 : public ITNEncoding {
public:
    static UTF16* Instance();

    size_t Encode(const wchar_t* units, size_t count, uint8_t lossByte, uint8_t* out, size_t capacity,
                  size_t* bytesWritten) override;
    // An odd last byte is left unconsumed.
    size_t Decode(const uint8_t* bytes, size_t count, wchar_t* out, size_t capacity,
                  size_t* unitsWritten) override;
    size_t ByteCount(const wchar_t* units, size_t count, uint8_t lossByte) override;
    size_t CharCount(const uint8_t* bytes, size_t count) override;
    size_t MaxBytes(size_t count) override;
    bool IsASCIICompatible() override;
    bool IsUnicode() override;
    uint32_t MaxChar() override;
    data::ITNString* Name() override;

protected:
    UTF16() noexcept {}

private:
    // Whether the two bytes of each unit are swapped.
    virtual bool IsFlipped();
};

// "UTF-16BE": the units as big-endian byte pairs.
class UTF16_Flipped : public UTF16 {
public:
    static UTF16_Flipped* Instance();

    data::ITNString* Name() override;

private:
    UTF16_Flipped() noexcept {}
    bool IsFlipped() override;
};

} // namespace util
} // namespace tnfoundation
