/*
 * Presents a text builder as a mutable string object. Edits are forwarded to the builder, which
 * holds the units and their length, and most of them return the string itself so that calls can be
 * chained. The units carry no lasting terminator: it is written when someone asks for the raw
 * pointer. Such a pointer is therefore to be fetched again after an edit.
 */
#include "foundation/data/MutableString.h"

#include <cwchar>

#include "foundation/Ref.h"
#include "foundation/base/ArgumentChecks.h"

namespace tnfoundation {
namespace data {

void MutableString::Create(MutableString** out, int32_t capacity)
{
    base::CheckNotNull(out);
    base::CheckSize(capacity);
    // Ref frees the string if Reserve throws; out is set only once everything has succeeded.
    Ref<MutableString> string(new MutableString());
    if (capacity > 0)
        string->builder_.Reserve(capacity);
    *out = string.Detach();
}

MutableString* MutableString::Create(int32_t capacity)
{
    MutableString* string;
    Create(&string, capacity);
    return AutoRelease(string);
}

int32_t MutableString::Length()
{
    return builder_.Length();
}

wchar_t MutableString::CharAt(int32_t index)
{
    base::CheckIndex(index, static_cast<uint64_t>(builder_.Length()));
    return builder_.Chars()[index];
}

const wchar_t* MutableString::UTF16CString()
{
    // The builder keeps one unit past its capacity free, inline and on the
    // heap, so the terminator never needs a bigger block.
    wchar_t* units = const_cast<wchar_t*>(builder_.Chars());
    // Written on each call because edits can leave another unit there. It lies past Length(), so
    // it is not part of the text.
    units[builder_.Length()] = L'\0';
    return units;
}

const wchar_t* MutableString::DirectChars()
{
    // Giving out the units lets conversions such as GetBytes run over the whole text at once
    // instead of copying it in windows.
    return UTF16CString();
}

MutableString* MutableString::AppendEncoded(const uint8_t* bytes, int64_t count, util::ITNEncoding* encoding)
{
    builder_.AppendEncoded(bytes, count, encoding);
    return this;
}

MutableString* MutableString::AppendFormatV(const char* format, va_list args)
{
    // The builder is itself the appender, so formatted text goes straight to its end without a
    // temporary string.
    ITNStringAppender::AppendFormatV(&builder_, format, args);
    return this;
}

MutableString* MutableString::InsertChars(int32_t index, const wchar_t* units, int64_t count)
{
    builder_.InsertChars(index, units, count);
    return this;
}

MutableString* MutableString::InsertUTF16CString(int32_t index, const wchar_t* text)
{
    // Needed before wcslen, which reads through the pointer.
    base::CheckNotNull(text);
    return InsertChars(index, text, static_cast<int64_t>(std::wcslen(text)));
}

MutableString* MutableString::InsertString(int32_t index, ITNString* string, TNRange range)
{
    builder_.InsertString(index, string, range);
    return this;
}

MutableString* MutableString::InsertString(int32_t index, ITNString* string)
{
    // The length is read from the string to build the full range, so the null test cannot be left
    // to the builder.
    base::CheckNotNull(string);
    return InsertString(index, string, TNRange(0, static_cast<uint64_t>(string->Length())));
}

MutableString* MutableString::Delete(TNRange range)
{
    builder_.Delete(range);
    return this;
}

MutableString* MutableString::Clear()
{
    builder_.SetLength(0);
    return this;
}

MutableString* MutableString::Trim()
{
    builder_.Trim();
    return this;
}

MutableString* MutableString::Replace(TNRange range, ITNString* string)
{
    builder_.Replace(range, string);
    return this;
}

ITNString** MutableString::Detach(ITNString** out)
{
    builder_.Detach(out);
    return out;
}

} // namespace data
} // namespace tnfoundation
