#pragma once

#include <exception>

namespace tnfoundation {
namespace base {

class ITNException;

// Last words of a process: one FATAL line on the default log, then the end.
// Called where an error must not travel further (no-throw operations, the
// literal table overflow).
[[noreturn]] void FatalError(const char* where, const char* message);
[[noreturn]] void FatalError(const char* where);
[[noreturn]] void FatalError(const char* where, const ITNException& error);
[[noreturn]] void FatalError(const char* where, const std::exception& error);

} // namespace base
} // namespace tnfoundation
