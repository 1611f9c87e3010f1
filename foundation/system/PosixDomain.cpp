/*
 * Turns C runtime error codes into typed exceptions whose messages name the code and its text. A
 * message is worded from a function name, from a format with arguments, or supplied ready by the
 * caller. These routes meet in ThrowPosixError, which chooses the exception type by code. The
 * end-of-file variants test for a broken pipe before they go there.
 */
#include "foundation/system/PosixDomain.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/base/ArgumentList.h"
#include "foundation/data/ITNString.h"
#include "foundation/impl/TNASCIIWrapper.h"
#include "foundation/impl/TNLiteralCache.h"
#include "foundation/io/IOExceptions.h"
#include "foundation/Ref.h"
#include "foundation/system/DomainMessage.h"

namespace tnfoundation {
namespace system {

namespace {

constexpr char kDomain[] = "Posix";
constexpr int32_t kBrokenPipe = EPIPE;

data::ITNString* FormatPosixMessageV(int32_t code, const char* format, va_list args)
{
    return FormatDomainMessage(format, args, " <%d: %s>", code, PosixErrorText(code));
}

// "function() failed <code: text>", one reference.
data::ITNString* CallMessage(const char* function, int32_t code)
{
    data::ITNString* message;
    data::ITNString::Format(&message, "%s() failed <%d: %s>", function, code, PosixErrorText(code));
    return message;
}

} // namespace

const char* PosixErrorText(int32_t code)
{
    // Valid indexes end at _sys_nerr - 1; the check keeps codes such as -1 from reading outside
    // the table, and 0 also gives "N/A".
    if (code <= 0 || code >= _sys_nerr || _sys_errlist[code] == nullptr)
        return "N/A";
    return _sys_errlist[code];
}

data::ITNString* PosixErrorString(int32_t code)
{
    const char* text = PosixErrorText(code);
    return impl::TNLiteralCache::Add(text, static_cast<int32_t>(std::strlen(text)));
}

void ThrowPosixError(data::ITNString* message, int32_t code)
{
    switch (code) {
    // ENOTDIR says that a folder part of the path is not a folder, so the file cannot be there
    // either.
    case ENOENT:
    case ENOTDIR:
        throw io::TNFileNotFound(message, kDomain, code);
    case EACCES:
        throw TNAccessDenied(message, kDomain, code);
    case EEXIST:
        throw io::TNFileExists(message, kDomain, code);
    case ENOSPC:
        throw io::TNDiskFull(message, kDomain, code);
    default:
        // Other codes share the general type and are told apart by the code it carries.
        throw TNSysError(message, kDomain, code);
    }
}

void ThrowPosixCallError(const char* function)
{
    // errno is read as an argument, before the message is built, because the formatting calls
    // could overwrite it.
    ThrowPosixCallError(function, errno);
}

void ThrowPosixCallError(const char* function, int32_t code)
{
    // Ref takes over the one reference from CallMessage and gives it back as the exception unwinds
    // this frame.
    Ref<data::ITNString> message(CallMessage(function, code));
    ThrowPosixError(message, code);
}

void ThrowPosixErrorF(int32_t code, const char* format, ...)
{
    // The function leaves only by a throw, so a va_end written after the last call would not be
    // reached; the list sits in a scoped object instead.
    base::ArgumentList list;
    va_start(list.args, format);
    Ref<data::ITNString> message(FormatPosixMessageV(code, format, list.args));
    ThrowPosixError(message, code);
}

void ThrowPosixErrorOrEndOfFileF(const void* const& source, int32_t code, const char* format, ...)
{
    base::ArgumentList list;
    va_start(list.args, format);
    Ref<data::ITNString> message(FormatPosixMessageV(code, format, list.args));
    ThrowPosixErrorOrEndOfFile(source, message, code);
}

void ThrowPosixErrorOrEndOfFile(const void* const& source, data::ITNString* message, int32_t code)
{
    // A broken pipe means the other end has gone, which is reported as the end of the stream:
    // EPIPE gives TNEndOfFile with the source, while ENOSPC goes on to become TNDiskFull. The
    // source is read only in the first case.
    if (code == kBrokenPipe)
        throw io::TNEndOfFile(message, source);
    ThrowPosixError(message, code);
}

void ThrowPosixCallErrorOrEndOfFile(const void* const& source, const char* function)
{
    ThrowPosixCallErrorOrEndOfFile(source, function, errno);
}

void ThrowPosixCallErrorOrEndOfFile(const void* const& source, const char* function, int32_t code)
{
    Ref<data::ITNString> message(CallMessage(function, code));
    ThrowPosixErrorOrEndOfFile(source, message, code);
}

} // namespace system
} // namespace tnfoundation
