#pragma once

#include <cstdint>

namespace tnfoundation {
namespace util { class ITNEncoding; }

namespace data {

class ITNString;
class ITNStringAppender;

// Appending whole strings and NUL-terminated texts to any appender. A null
// string or text is TNNullPtr.
void AppendString(ITNStringAppender* appender, ITNString* string);
void AppendEncodedCString(ITNStringAppender* appender, const char* text, util::ITNEncoding* encoding);
void AppendUTF16CString(ITNStringAppender* appender, const wchar_t* text);
// Bytes as US-ASCII.
void AppendASCIIBytes(ITNStringAppender* appender, const uint8_t* bytes, int64_t count);

} // namespace data
} // namespace tnfoundation
