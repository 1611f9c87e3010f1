#pragma once

#include "foundation/util/ITNEncoding.h"

namespace tnfoundation {
namespace util {

// "US-ASCII": one byte per unit up to 127.
class ASCII : public ITNEncoding {
public:
    static ASCII* Instance();

    size_t Encode(const wchar_t* units, size_t count, uint8_t lossByte, uint8_t* out, size_t capacity,
                  size_t* bytesWritten) override;
    // Every byte is the unit of the same value, 128 to 255 included.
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
    ASCII() noexcept {}
};

// "ISO-8859-1": one byte per unit up to 255.
class ISO_Latin_1 : public ASCII {
public:
    static ISO_Latin_1* Instance();

    uint32_t MaxChar() override;
    data::ITNString* Name() override;

private:
    ISO_Latin_1() noexcept {}
};

} // namespace util
} // namespace tnfoundation
