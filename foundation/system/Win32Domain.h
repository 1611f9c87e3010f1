#pragma once

#include <cstdarg>
#include <cstdint>

namespace tnfoundation {
namespace data { class ITNString; }

namespace system {

// The system's text for a Windows error code, without its trailing line ends,
// in the caller's buffer; the constant "N/A" when the system has none.
const wchar_t* Win32ErrorText(uint32_t code, wchar_t* buffer, uint32_t capacity);
// The same text as a new autoreleased string.
data::ITNString* Win32ErrorString(uint32_t code);

// Throws the class the code maps to: TNTimeOut for 10060, TNFileNotFound,
// TNAccessDenied, TNFileExists, TNDiskFull, or TNSysError.
[[noreturn]] void ThrowWin32Error(data::ITNString* message, int32_t code);
// Message "function() failed <code: text>".
[[noreturn]] void ThrowWin32CallError(const char* function, int32_t code);
// Message: the formatted text, then " <code: text>".
[[noreturn]] void ThrowWin32ErrorF(int32_t code, const char* format, ...);
[[noreturn]] void ThrowWin32ErrorV(int32_t code, const char* format, va_list args);

} // namespace system
} // namespace tnfoundation
