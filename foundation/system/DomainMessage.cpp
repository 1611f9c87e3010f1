/*
 * Joins the caller's formatted message and the domain's suffix in one builder.
 */
#include "foundation/system/DomainMessage.h"

#include "foundation/impl/UTF16Builder.h"

namespace tnfoundation {
namespace system {

data::ITNString* FormatDomainMessage(const char* format, va_list args, const char* suffix, int32_t code,
                                     const void* codeText)
{
    impl::UTF16BuilderT<255> message;
    data::ITNStringAppender::AppendFormatV(&message, format, args);
    // codeText travels untyped, so the suffix must match it: %s for narrow text, %S for wide.
    data::ITNStringAppender::AppendFormat(&message, suffix, code, codeText);
    data::ITNString* result;
    message.Detach(&result);
    return result;
}

} // namespace system
} // namespace tnfoundation
