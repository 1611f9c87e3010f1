#pragma once

namespace tnfoundation {
namespace win32 {

// The failure of a wrapped Windows call with the thread's last error: the
// message names the function ("%s() failed <code: text>") or is the
// formatted text followed by " <code: text>".
[[noreturn]] void ThrowLastError(const char* function);
[[noreturn]] void ThrowLastErrorF(const char* format, ...);

} // namespace win32
} // namespace tnfoundation
