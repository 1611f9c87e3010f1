#include "foundation/data/ITNMutableString.h"

#include <cstring>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/base/ArgumentList.h"
#include "foundation/data/FormatSpec.h"
#include "foundation/data/StringOperations.h"
#include "foundation/util/ASCII.h"

namespace tnfoundation {
namespace data {

namespace {

// The number as the runtime library's bounded formatter writes it into Size
// bytes; a text that does not fit gives the count -1, which appends nothing
// and is "length < 0".
template <std::size_t Size, class Number>
ITNMutableString* AppendNumber(ITNMutableString* string, const char* format, Number number)
{
    char buffer[Size];
    const int64_t count = FormatTruncated(buffer, Size, format, number);
    return string->AppendEncoded(reinterpret_cast<const uint8_t*>(buffer), count, util::ASCII::Instance());
}

} // namespace

ITNMutableString* ITNMutableString::Append(ITNString* string)
{
    return InsertString(Length(), string);
}

ITNMutableString* ITNMutableString::Append(ITNString* string, TNRange range)
{
    return InsertString(Length(), string, range);
}

ITNMutableString* ITNMutableString::AppendChars(const wchar_t* units, int64_t count)
{
    return InsertChars(Length(), units, count);
}

ITNMutableString* ITNMutableString::AppendChar(wchar_t unit)
{
    return InsertChars(Length(), &unit, 1);
}

ITNMutableString* ITNMutableString::AppendUTF16CString(const wchar_t* text)
{
    return InsertUTF16CString(Length(), text);
}

ITNMutableString* ITNMutableString::AppendEncodedCString(const char* text, util::ITNEncoding* encoding)
{
    base::CheckNotNull(text);
    return AppendEncoded(reinterpret_cast<const uint8_t*>(text), static_cast<int64_t>(std::strlen(text)), encoding);
}

ITNMutableString* ITNMutableString::AppendFormat(const char* format, ...)
{
    base::ArgumentList list;
    va_start(list.args, format);
    AppendFormatV(format, list.args);
    return this;
}

ITNMutableString* ITNMutableString::AppendInt(int32_t value)
{
    return AppendNumber<16>(this, "%d", value);
}

ITNMutableString* ITNMutableString::AppendInt64(int64_t value)
{
    return AppendNumber<32>(this, "%lld", static_cast<long long>(value));
}

ITNMutableString* ITNMutableString::AppendDouble(double value)
{
    return AppendNumber<32>(this, "%f", value);
}

ITNMutableString* ITNMutableString::SetString(ITNString* string)
{
    // Checked before the text goes; this string itself keeps its text.
    base::CheckNotNull(string);
    const StableArgument text(this, string);
    Clear();
    return InsertString(Length(), text);
}

int32_t ITNMutableString::ReplaceAll(ITNString* targetArgument, ITNString* replacementArgument)
{
    base::CheckNotNull(targetArgument);
    base::CheckNotNull(replacementArgument);
    // This string as either argument stands for its text before the first replacement.
    const StableArgument target(this, targetArgument);
    const StableArgument replacement(this, replacementArgument);
    const uint64_t targetLength = static_cast<uint64_t>(target->Length());
    const uint64_t replacementLength = static_cast<uint64_t>(replacement->Length());
    int32_t count = 0;
    // An empty target would be found at every search start: it matches nothing.
    if (targetLength == 0)
        return count;
    uint64_t from = 0;
    for (;;) {
        const TNRange found =
            StringOperations::IndexOf(this, target, TNRange(from, static_cast<uint64_t>(Length()) - from));
        if (!StringOperations::IsFound(found))
            return count;
        Replace(found, replacement);
        ++count;
        from = found.start + replacementLength;
    }
}

ITNMutableString* ITNMutableString::TrimString(ITNString* stringArgument)
{
    base::CheckNotNull(stringArgument);
    // This string itself stands for its text before the first deletion.
    const StableArgument string(this, stringArgument);
    const uint64_t length = static_cast<uint64_t>(string->Length());
    // An empty string is a prefix and a suffix of every text.
    if (length == 0)
        return this;
    while (StringOperations::HasSuffix(this, string))
        Delete(TNRange(static_cast<uint64_t>(Length()) - length, length));
    while (StringOperations::HasPrefix(this, string))
        Delete(TNRange(0, length));
    return this;
}

ITNString* ITNMutableString::DetachAutoreleased()
{
    ITNString* string;
    Detach(&string);
    return AutoRelease(string);
}

} // namespace data
} // namespace tnfoundation
