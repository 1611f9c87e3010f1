#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/ITNType.h"

namespace tnfoundation {
namespace data { class ITNString; }

namespace util {

// A byte encoding of UTF-16 text. The encodings are immortal singletons,
// compared by identity. The loss byte stands in for each character the
// encoding cannot represent; 0 means none: encoding stops before it.
class ITNEncoding : public ITNType {
public:
    // Units consumed; stops at a unit that cannot be converted or whose bytes
    // do not fit. A null out only counts (not for the UTF-16 encodings).
    virtual size_t Encode(const wchar_t* units, size_t count, uint8_t lossByte, uint8_t* out, size_t capacity,
                          size_t* bytesWritten) = 0;
    // Bytes consumed; stops when the output is full or the input ends inside
    // a sequence. A null out only counts (not for the UTF-16 encodings).
    virtual size_t Decode(const uint8_t* bytes, size_t count, wchar_t* out, size_t capacity,
                          size_t* unitsWritten) = 0;
    // Bytes that Encode would produce with unlimited room.
    virtual size_t ByteCount(const wchar_t* units, size_t count, uint8_t lossByte) = 0;
    // Units that Decode would produce with unlimited room.
    virtual size_t CharCount(const uint8_t* bytes, size_t count) = 0;
    // The most bytes count units can take.
    virtual size_t MaxBytes(size_t count) = 0;
    // 7-bit text is the same bytes in this encoding.
    virtual bool IsASCIICompatible() = 0;
    virtual bool IsUnicode() = 0;
    virtual uint32_t MaxChar() = 0;
    // The name, an interned literal.
    virtual data::ITNString* Name() = 0;

    // Appends the name.
    void Describe(data::ITNStringAppender& out) override;
};

} // namespace util
} // namespace tnfoundation
