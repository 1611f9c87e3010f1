#pragma once

#include "foundation/util/ITNEncoding.h"

namespace tnfoundation {
namespace util {

// "UTF-8". Nothing is refused: lone surrogates encode as three bytes, and
// malformed input decodes to whatever the accumulation formula yields.
class UTF8 : public ITNEncoding {
public:
    static UTF8* Instance();

    size_t Encode(const wchar_t* units, size_t count, uint8_t lossByte, uint8_t* out, size_t capacity,
                  size_t* bytesWritten) override;
    size_t Decode(const uint8_t* bytes, size_t count, wchar_t* out, size_t capacity,
                  size_t* unitsWritten) override;
    size_t ByteCount(const wchar_t* units, size_t count, uint8_t lossByte) override;
    size_t CharCount(const uint8_t* bytes, size_t count) override;
    size_t MaxBytes(size_t count) override;
    bool IsASCIICompatible() override;
    bool IsUnicode() override;
    uint32_t MaxChar() override;
    data::ITNString* Name() override;

private:
    UTF8() noexcept {}
};

} // namespace util
} // namespace tnfoundation
