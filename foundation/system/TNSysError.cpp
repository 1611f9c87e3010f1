/*
 * Constructors of the numbered system error, which pass the message and a frame count to
 * TNException.
 */
#include "foundation/system/TNSysError.h"

#include "foundation/base/ExceptionDefinitions.h"

namespace tnfoundation {
namespace system {

TNSysError::TNSysError(data::ITNString* message, const char* domain, int32_t code)
    : TNException(message, 0), domain_(domain), code_(code)
{
}

// Adds a frame for the extra constructor level: a derived class passing 0 hands 1 to TNException.
TNSysError::TNSysError(data::ITNString* message, const char* domain, int32_t code, int32_t skipFrames)
    : TNException(message, skipFrames + 1), domain_(domain), code_(code)
{
}

TNSysError::~TNSysError() = default;

TN_DEFINE_SYS_ERROR(TNAccessDenied)

} // namespace system
} // namespace tnfoundation
