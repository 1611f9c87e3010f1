/*
 * Defines the I/O exceptions and their formatted throw functions, mostly through macros; the
 * end-of-file type is written out because it also carries a source pointer.
 */
#include "foundation/io/IOExceptions.h"

#include "foundation/base/ExceptionDefinitions.h"

namespace tnfoundation {
namespace io {

TN_DEFINE_EXCEPTION(TNTimeOut, TNException)

TNEndOfFile::TNEndOfFile(data::ITNString* message) : TNException(message, 0), source_(nullptr)
{
}

// The pointer is stored as given and not dereferenced here.
TNEndOfFile::TNEndOfFile(data::ITNString* message, const void* source) : TNException(message, 0), source_(source)
{
}

TNEndOfFile::~TNEndOfFile() = default;

TN_DEFINE_SYS_ERROR(TNFileExists)
TN_DEFINE_SYS_ERROR(TNFileNotFound)
TN_DEFINE_SYS_ERROR(TNDiskFull)

TN_DEFINE_FORMATTED_THROW(ThrowEndOfFileF, TNEndOfFile)
TN_DEFINE_FORMATTED_THROW(ThrowTimeOutF, TNTimeOut)

} // namespace io
} // namespace tnfoundation
