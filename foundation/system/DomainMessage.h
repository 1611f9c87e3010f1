#pragma once

#include <cstdarg>
#include <cstdint>

namespace tnfoundation {
namespace data { class ITNString; }

namespace system {

// A new string with one reference: the format with its arguments, then the
// domain's suffix (" <%d: %s>" or " <%d: %S>") with the code and its text.
data::ITNString* FormatDomainMessage(const char* format, va_list args, const char* suffix, int32_t code,
                                     const void* codeText);

} // namespace system
} // namespace tnfoundation
