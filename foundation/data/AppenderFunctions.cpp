/*
 * Turns whole strings and NUL-terminated texts into the appender's counted calls. The helpers that
 * measure their input check it for null first, because the measuring itself would read through the
 * pointer.
 */
#include "foundation/data/AppenderFunctions.h"

#include <cstring>
#include <cwchar>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/data/ITNString.h"
#include "foundation/data/ITNStringAppender.h"
#include "foundation/util/ASCII.h"

namespace tnfoundation {
namespace data {

void AppendString(ITNStringAppender* appender, ITNString* string)
{
    base::CheckNotNull(string);
    appender->Append(string, TNRange(0, static_cast<uint64_t>(string->Length())));
}

void AppendEncodedCString(ITNStringAppender* appender, const char* text, util::ITNEncoding* encoding)
{
    base::CheckNotNull(text);
    appender->AppendEncoded(reinterpret_cast<const uint8_t*>(text), static_cast<int64_t>(std::strlen(text)), encoding);
}

void AppendUTF16CString(ITNStringAppender* appender, const wchar_t* text)
{
    base::CheckNotNull(text);
    appender->AppendChars(text, static_cast<int64_t>(std::wcslen(text)));
}

void AppendASCIIBytes(ITNStringAppender* appender, const uint8_t* bytes, int64_t count)
{
    // The count comes from the caller, so no terminator is looked for and a zero byte does not end
    // the text.
    appender->AppendEncoded(bytes, count, util::ASCII::Instance());
}

} // namespace data
} // namespace tnfoundation
