#pragma once

#include <cstdarg>
#include <cstdint>

#include "foundation/data/TNRange.h"

namespace tnfoundation {
namespace util { class ITNEncoding; }

namespace data {

class ITNString;

// A sink of text: the format language, Describe and the conversions write
// into one. Every (pointer, count) pair is checked: a negative count is
// "length < 0", a null pointer with a non-zero count TNNullPtr.
class ITNStringAppender {
public:
    virtual ~ITNStringAppender();

    // UTF-16 code units.
    virtual void AppendChars(const wchar_t* units, int64_t count) = 0;
    // The string's units in the range; a null string is TNNullPtr.
    virtual void Append(ITNString* string, TNRange range) = 0;
    // Bytes in an encoding; "decode failed" when they do not decode completely.
    virtual void AppendEncoded(const uint8_t* bytes, int64_t count, util::ITNEncoding* encoding) = 0;
    // 7-bit text.
    virtual void AppendASCII(const char* text, int64_t count) = 0;

    // The format language (format engine).
    static void AppendFormat(ITNStringAppender* appender, const char* format, ...);
    static void AppendFormatV(ITNStringAppender* appender, const char* format, va_list args);
    // A NUL-terminated 8-bit text through AppendASCII.
    static void AppendCString(ITNStringAppender* appender, const char* text);

protected:
    ITNStringAppender() = default;
    ITNStringAppender(const ITNStringAppender&) = default;
    ITNStringAppender& operator=(const ITNStringAppender&) = default;
};

} // namespace data
} // namespace tnfoundation
