#pragma once

#include <cstdarg>
#include <cstdint>

#include "foundation/Ref.h"
#include "foundation/data/ITNString.h"

namespace tnfoundation {
namespace data {

// The editable string: text that can be appended to, formatted into, edited
// in place and handed over as an immutable string. Every edit returns the
// string itself; positions and lengths are 32-bit. Positions outside the
// text are TNOutOfRange, null strings and texts TNNullPtr, negative counts
// "length < 0". After a failure the text keeps what the edit had done. The
// string itself as an argument stands for its text before the edit.
class ITNMutableString : public ITNString {
public:
    // Decodes and appends; "decode failed" when bytes are left over.
    virtual ITNMutableString* AppendEncoded(const uint8_t* bytes, int64_t count, util::ITNEncoding* encoding) = 0;
    // The format language.
    virtual ITNMutableString* AppendFormatV(const char* format, va_list args) = 0;
    // At an index from 0 to Length().
    virtual ITNMutableString* InsertChars(int32_t index, const wchar_t* units, int64_t count) = 0;
    virtual ITNMutableString* InsertUTF16CString(int32_t index, const wchar_t* text) = 0;
    // The units of the string's range.
    virtual ITNMutableString* InsertString(int32_t index, ITNString* string, TNRange range) = 0;
    virtual ITNMutableString* InsertString(int32_t index, ITNString* string) = 0;
    virtual ITNMutableString* Delete(TNRange range) = 0;
    // Length 0; the memory stays.
    virtual ITNMutableString* Clear() = 0;
    // Removes trailing, then leading white space.
    virtual ITNMutableString* Trim() = 0;
    // The range's units replaced by the whole string.
    virtual ITNMutableString* Replace(TNRange range, ITNString* string) = 0;
    // Hands the text over as a new immutable string with one reference in
    // *out and leaves this string empty and usable; returns out.
    virtual ITNString** Detach(ITNString** out) = 0;

    ITNMutableString* Append(ITNString* string);
    ITNMutableString* Append(ITNString* string, TNRange range);
    ITNMutableString* AppendChars(const wchar_t* units, int64_t count);
    ITNMutableString* AppendChar(wchar_t unit);
    ITNMutableString* AppendUTF16CString(const wchar_t* text);
    ITNMutableString* AppendEncodedCString(const char* text, util::ITNEncoding* encoding);
    ITNMutableString* AppendFormat(const char* format, ...);
    // Decimal.
    ITNMutableString* AppendInt(int32_t value);
    ITNMutableString* AppendInt64(int64_t value);
    // As "%f"; "length < 0" and nothing appended when that needs more than 31 characters.
    ITNMutableString* AppendDouble(double value);
    // Replaces the whole text.
    ITNMutableString* SetString(ITNString* string);
    // Replaces every occurrence of target, searching on after each inserted
    // replacement; the number of replacements. An empty target matches nothing.
    int32_t ReplaceAll(ITNString* target, ITNString* replacement);
    // Removes every repetition of string at the end, then at the start. An
    // empty string removes nothing.
    ITNMutableString* TrimString(ITNString* string);
    // Detach, autoreleased.
    ITNString* DetachAutoreleased();

protected:
    ITNMutableString() noexcept {}

    // The string argument of an edit, or a copy of it when it is the edited
    // string itself, whose units the edit moves while it reads them.
    class StableArgument {
    public:
        StableArgument(ITNMutableString* edited, ITNString* string)
            : copy_(string == edited ? edited->Clone() : nullptr), string_(copy_ != nullptr ? copy_.Get() : string)
        {
        }

        operator ITNString*() const noexcept { return string_; }
        ITNString* operator->() const noexcept { return string_; }

    private:
        const Ref<ITNString> copy_;
        ITNString* const string_;
    };
};

} // namespace data
} // namespace tnfoundation
