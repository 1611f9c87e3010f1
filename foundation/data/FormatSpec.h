#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace tnfoundation {
namespace data {

class ITNStringAppender;

// One parsed conversion of the format language, from its '%' to its letter.
struct FormatSpec {
    // What the argument of a conversion is fetched as.
    enum ArgKind : int32_t { Integer = 0, Pointer = 1, FloatingPoint = 2 };
    // Room for 14 characters and the terminator.
    static constexpr int32_t kTextCapacity = 15;

    char text[kTextCapacity];
    int32_t length;
    bool leftAlign;
    int32_t width;
    int32_t precision;
    char conversion;
    int32_t argKind;
    const char** cursor;
    ITNStringAppender* appender;

    // Parses the conversion that starts at *cursor (the character after its
    // '%') and leaves *cursor after the conversion letter.
    static FormatSpec* Parse(FormatSpec* spec, const char** cursor, ITNStringAppender* appender);
    // Reads a run of decimal digits at the cursor into text; its value, or 0.
    static int32_t ParseNumber(FormatSpec* spec);
    // Appends count blanks.
    static void Pad(FormatSpec* spec, int32_t count);
    // Consumes one argument and writes the conversion.
    static void Convert(FormatSpec* spec, va_list* args);
};

// The runtime library's bounded printf in its truncating mode: at most size - 1
// characters and a NUL; the count written, or -1 when cut or refused.
int64_t FormatTruncated(char* buffer, std::size_t size, const char* format, ...);

} // namespace data
} // namespace tnfoundation
