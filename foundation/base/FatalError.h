#pragma once

#include <exception>

#include "foundation/base/ITNException.h"

namespace tnfoundation {
namespace base {

// Last words of a process: one FATAL line on the default log, then the end.
// Called where an error must not travel further (no-throw operations, the
// literal table overflow).
[[noreturn]] void FatalError(const char* where, const char* message);
[[noreturn]] void FatalError(const char* where);
[[noreturn]] void FatalError(const char* where, const ITNException& error);
[[noreturn]] void FatalError(const char* where, const std::exception& error);

// Runs body at a no-throw boundary: an exception that escapes it becomes the
// fatal report for where (a foundation exception with its class, message and
// trace, a runtime exception with its class and text, anything else by where
// alone).
template <class Body>
auto CallNoThrow(const char* where, Body&& body) noexcept -> decltype(body())
{
    try {
        return body();
    } catch (const ITNException& error) {
        FatalError(where, error);
    } catch (const std::exception& error) {
        FatalError(where, error);
    } catch (...) {
        FatalError(where);
    }
}

} // namespace base
} // namespace tnfoundation
