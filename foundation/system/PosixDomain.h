#pragma once

#include <cstdarg>
#include <cstdint>

namespace tnfoundation {
namespace data { class ITNString; }

namespace system {

// The runtime library's text for an errno value; "N/A" when it has none.
const char* PosixErrorText(int32_t code);
// The same text as an interned literal.
data::ITNString* PosixErrorString(int32_t code);

// Throws the class the code maps to: TNFileNotFound, TNAccessDenied,
// TNFileExists, TNDiskFull, or TNSysError.
[[noreturn]] void ThrowPosixError(data::ITNString* message, int32_t code);
// Message "function() failed <code: text>", with the thread's errno or the code given.
[[noreturn]] void ThrowPosixCallError(const char* function);
[[noreturn]] void ThrowPosixCallError(const char* function, int32_t code);
// Message: the formatted text, then " <code: text>".
[[noreturn]] void ThrowPosixErrorF(int32_t code, const char* format, ...);

// As above, but a broken pipe (EPIPE) ends the input: TNEndOfFile with the source.
[[noreturn]] void ThrowPosixErrorOrEndOfFileF(const void* const& source, int32_t code, const char* format, ...);
[[noreturn]] void ThrowPosixErrorOrEndOfFile(const void* const& source, data::ITNString* message, int32_t code);
[[noreturn]] void ThrowPosixCallErrorOrEndOfFile(const void* const& source, const char* function);
[[noreturn]] void ThrowPosixCallErrorOrEndOfFile(const void* const& source, const char* function, int32_t code);

} // namespace system
} // namespace tnfoundation
