/*
 * Expands printf-style formats into a string appender. The format loop copies literal runs, widens
 * newlines to CR LF and, for a conversion, has a FormatSpec parsed and then converted with the
 * next argument. Parser and loop share one cursor, so the loop resumes right after the conversion
 * letter. Objects, type names, strings and characters are written directly; numbers and non-null
 * pointers go through the C runtime, using the conversion text that the parser rebuilt.
 */
#include "foundation/data/FormatSpec.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/base/ArgumentList.h"
#include "foundation/base/TNException.h"
#include "foundation/base/TypeName.h"
#include "foundation/data/ITNStringAppender.h"
#include "foundation/ITNType.h"

namespace tnfoundation {
namespace data {

namespace {

constexpr char kNull[] = "(null)";
constexpr int64_t kNullLength = sizeof(kNull) - 1;
constexpr char kBlanks[] = "                ";
constexpr int32_t kBlankBlock = sizeof(kBlanks) - 1;
// A plain conversion writes at most 255 characters.
constexpr std::size_t kPlainBufferSize = 256;

[[noreturn]] void ThrowInvalidSpec()
{
    base::ThrowIllegalArgumentF("Invalid format spec");
}

void StoreChar(FormatSpec* spec, char c)
{
    // The terminator is stored through here too, so an overlong conversion is refused before
    // anything is written past the array.
    if (spec->length >= FormatSpec::kTextCapacity)
        ThrowInvalidSpec();
    spec->text[spec->length++] = c;
}

bool IsFlag(char c)
{
    // '0' is left to the width: in "%08x" both digits are copied into the text, where the runtime
    // reads the zero as its flag, and the parsed width is 8.
    return c == ' ' || c == '#' || c == '+' || c == '-';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The argument kind of a conversion letter; -1 for a letter outside the language.
int32_t ArgKindOf(char letter)
{
    // The kind matters to ConvertPlain, which fetches its argument by it; Convert picks out '&',
    // '@', 's', 'S', 'c', 'C' and 'n' by letter before that.
    switch (letter) {
    case '&': case '@': case 's': case 'S': case 'p': case 'n':
        return FormatSpec::Pointer;
    case 'c': case 'C': case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
        return FormatSpec::Integer;
    case 'e': case 'E': case 'f': case 'g': case 'G':
        return FormatSpec::FloatingPoint;
    default:
        return -1;
    }
}

// The length letters of a parsed conversion ask for a 64-bit integer.
bool IsLongLong(const FormatSpec* spec)
{
    // text ends in "ll", the letter and the terminator.
    return spec->length >= 5 && spec->text[spec->length - 4] == 'l' && spec->text[spec->length - 3] == 'l' &&
           spec->text[spec->length - 5] != 'l' && spec->text[spec->length - 5] != 'h';
}

// Writes count units of text through append, padded with blanks to the width.
template <class AppendText>
void AppendPadded(FormatSpec* spec, std::size_t count, AppendText append)
{
    // Width 8 and a count of 5 give 3 blanks; a text that fills the width gets none and is not
    // cut. The test for a positive width comes first because -1, cast to unsigned, would exceed
    // any real count.
    const int32_t pad =
        spec->width > 0 && static_cast<uint64_t>(spec->width) > count ? spec->width - static_cast<int32_t>(count) : 0;
    if (!spec->leftAlign)
        FormatSpec::Pad(spec, pad);
    append(static_cast<int64_t>(count));
    if (spec->leftAlign)
        FormatSpec::Pad(spec, pad);
}

// The count of a text: its length, or no more than the precision.
std::size_t TextCount(const FormatSpec* spec, const char* text)
{
    // With a precision the text needs no terminator within that many characters: strnlen stops
    // there, so "%.3s" of "abcdef" counts 3.
    return spec->precision >= 0 ? strnlen(text, static_cast<std::size_t>(spec->precision)) : std::strlen(text);
}

std::size_t TextCount(const FormatSpec* spec, const wchar_t* text)
{
    return spec->precision >= 0 ? wcsnlen(text, static_cast<std::size_t>(spec->precision)) : std::wcslen(text);
}

// A conversion handed to the runtime library with its one argument.
void ConvertPlain(FormatSpec* spec, va_list* args)
{
    char buffer[kPlainBufferSize];
    // The result of FormatTruncated is not looked at, so the buffer has to be a valid string even
    // if the runtime writes nothing into it.
    buffer[0] = '\0';
    switch (spec->argKind) {
    case FormatSpec::Integer:
        // "%lld" is stored as '%', 'l', 'l', 'd' and NUL, length 5, and fetches 64 bits. "%ld" has
        // length 4 and fetches an int, which matches the 32-bit long of Windows.
        if (IsLongLong(spec))
            FormatTruncated(buffer, sizeof buffer, spec->text, va_arg(*args, long long));
        else
            FormatTruncated(buffer, sizeof buffer, spec->text, va_arg(*args, int));
        break;
    case FormatSpec::Pointer: {
        void* pointer = va_arg(*args, void*);
        // Null is written as the other conversions write it, without padding, and does not reach
        // the runtime.
        if (pointer == nullptr) {
            spec->appender->AppendASCII(kNull, kNullLength);
            return;
        }
        FormatTruncated(buffer, sizeof buffer, spec->text, pointer);
        break;
    }
    default:
        FormatTruncated(buffer, sizeof buffer, spec->text, va_arg(*args, double));
        break;
    }
    // "%f" of 1e300 would need 308 characters and arrives here cut to 255.
    ITNStringAppender::AppendCString(spec->appender, buffer);
}

} // namespace

FormatSpec* FormatSpec::Parse(FormatSpec* spec, const char** cursor, ITNStringAppender* appender)
{
    // The text starts as a format of its own and grows by each accepted character, so that
    // ConvertPlain can pass it to the runtime as it stands.
    spec->text[0] = '%';
    spec->length = 1;
    spec->leftAlign = false;
    // -1 means not given, which differs from a written 0: "%.0s" writes no characters, "%s" the
    // whole text.
    spec->width = -1;
    spec->precision = -1;
    spec->conversion = 'd';
    spec->argKind = Integer;
    spec->cursor = cursor;
    spec->appender = appender;

    // A reference to the caller's pointer, not a copy: ParseNumber advances the same position
    // through spec->cursor.
    const char*& at = *cursor;
    while (IsFlag(*at)) {
        if (*at == '-')
            spec->leftAlign = true;
        StoreChar(spec, *at++);
    }
    // A '*' would take a number from the argument list, but Convert fetches a single argument for
    // a conversion.
    if (*at == '*')
        base::ThrowIllegalArgumentF("'*' not supported as field width");
    if (IsDigit(*at))
        spec->width = ParseNumber(spec);
    if (*at == '.') {
        StoreChar(spec, *at++);
        if (*at == '*')
            base::ThrowIllegalArgumentF("'*' not supported as field precision");
        // A '.' without digits yields 0, the meaning it has in C.
        spec->precision = ParseNumber(spec);
    }
    while (*at == 'h' || *at == 'l')
        StoreChar(spec, *at++);
    // This test has to precede the read below, which would otherwise carry the cursor past the end
    // of the format.
    if (*at == '\0')
        ThrowInvalidSpec();
    const char letter = *at++;
    const int32_t argKind = ArgKindOf(letter);
    if (argKind < 0)
        ThrowInvalidSpec();
    spec->conversion = letter;
    spec->argKind = argKind;
    StoreChar(spec, letter);
    // The terminator counts in length; IsLongLong depends on that when it indexes back from the
    // end.
    StoreChar(spec, '\0');
    return spec;
}

int32_t FormatSpec::ParseNumber(FormatSpec* spec)
{
    // Saturates instead of overflowing; the conversion text's limit of 14
    // characters refuses longer runs of digits anyway.
    constexpr int32_t kLargest = INT32_MAX;
    int32_t value = 0;
    const char*& at = *spec->cursor;
    while (IsDigit(*at)) {
        const int32_t digit = *at - '0';
        // The test avoids the overflow it looks for. With value 214748364, digit 7 passes and
        // gives exactly INT32_MAX; digit 8 lowers the limit to 214748363 and saturates.
        value = value > (kLargest - digit) / 10 ? kLargest : value * 10 + digit;
        StoreChar(spec, *at++);
    }
    return value;
}

void FormatSpec::Pad(FormatSpec* spec, int32_t count)
{
    // Each pass writes a full block or, at the end, what remains. A count of zero or less writes
    // nothing.
    for (; count > 0; count -= kBlankBlock)
        spec->appender->AppendASCII(kBlanks, count < kBlankBlock ? count : kBlankBlock);
}

void FormatSpec::Convert(FormatSpec* spec, va_list* args)
{
    ITNStringAppender* out = spec->appender;
    switch (spec->conversion) {
    case '&': {
        // The object's first word must be its virtual table pointer, because DynamicType reads the
        // type through it.
        const void* object = va_arg(*args, const void*);
        if (object == nullptr)
            out->AppendASCII(kNull, kNullLength);
        else
            base::AppendTypeName(base::DynamicType(object), out);
        break;
    }
    case '@': {
        ITNType* object = va_arg(*args, ITNType*);
        if (object == nullptr)
            out->AppendASCII(kNull, kNullLength);
        else
            object->Describe(*out);
        break;
    }
    case 's': {
        const char* text = va_arg(*args, const char*);
        if (text == nullptr)
            out->AppendASCII(kNull, kNullLength);
        else
            AppendPadded(spec, TextCount(spec, text), [out, text](int64_t count) { out->AppendASCII(text, count); });
        break;
    }
    case 'S': {
        const wchar_t* text = va_arg(*args, const wchar_t*);
        if (text == nullptr)
            out->AppendASCII(kNull, kNullLength);
        else
            AppendPadded(spec, TextCount(spec, text), [out, text](int64_t count) { out->AppendChars(text, count); });
        break;
    }
    case 'c':
    case 'C': {
        const int value = va_arg(*args, int);
        // The mask undoes sign extension: a signed char 0xE9 arrives promoted to int as -23, and
        // -23 & 0xFF is 0xE9 again. Width and precision have no effect here.
        const wchar_t unit = static_cast<wchar_t>(spec->conversion == 'c' ? value & 0xFF : value & 0xFFFF);
        out->AppendChars(&unit, 1);
        break;
    }
    // The argument is still taken from the list, so that later conversions get their own.
    case 'n':
        // The runtime would store the count through the argument; nothing is
        // written, neither there nor into the text.
        va_arg(*args, void*);
        break;
    default:
        ConvertPlain(spec, args);
        break;
    }
}

int64_t FormatTruncated(char* buffer, std::size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = vsnprintf_s(buffer, size, _TRUNCATE, format, args);
    va_end(args);
    return written;
}

ITNStringAppender::~ITNStringAppender() = default;

void ITNStringAppender::AppendCString(ITNStringAppender* appender, const char* text)
{
    if (text == nullptr)
        base::CheckNotNullFailed();
    appender->AppendASCII(text, static_cast<int64_t>(std::strlen(text)));
}

void ITNStringAppender::AppendFormat(ITNStringAppender* appender, const char* format, ...)
{
    base::ArgumentList list;
    va_start(list.args, format);
    AppendFormatV(appender, format, list.args);
}

void ITNStringAppender::AppendFormatV(ITNStringAppender* appender, const char* format, va_list args)
{
    if (format == nullptr)
        base::CheckNotNullFailed();
    va_list remaining;
    // Where va_list is an array type, the parameter has decayed to a pointer and its address would
    // not fit Convert. The local copy does, and it must be ended on every way out, including the
    // early return and the exception path.
    va_copy(remaining, args);
    static const wchar_t kPercent = L'%';
    static const wchar_t kNulUnit = L'\0';
    const char* run = format;
    const char* at = format;
    try {
        while (*at != '\0') {
            // Newlines of the format itself are widened; those inside string arguments pass
            // through unchanged.
            if (*at == '\n') {
                appender->AppendASCII(run, at - run);
                appender->AppendASCII("\r\n", 2);
                run = ++at;
            } else if (*at == '%') {
                appender->AppendASCII(run, at - run);
                ++at;
                if (*at == '%') {
                    appender->AppendChars(&kPercent, 1);
                    run = ++at;
                } else if (*at == '\0') {
                    // Nothing beyond the terminator is read.
                    appender->AppendChars(&kNulUnit, 1);
                    va_end(remaining);
                    return;
                } else {
                    FormatSpec spec;
                    FormatSpec::Parse(&spec, &at, appender);
                    FormatSpec::Convert(&spec, &remaining);
                    // For "n=%d!" the run "n=" is written first, Parse leaves the position at '!',
                    // and the next run starts there.
                    run = at;
                }
            } else {
                ++at;
            }
        }
        appender->AppendASCII(run, at - run);
    } catch (...) {
        va_end(remaining);
        throw;
    }
    va_end(remaining);
}

} // namespace data
} // namespace tnfoundation
