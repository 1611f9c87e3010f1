// Names of threads as debuggers and the system's thread descriptions show them.
#pragma once

namespace sorvic {
namespace tarnel {
namespace impl {

// Gives the calling thread the name (UTF-8): its description where the
// system keeps one, and the debugger's naming exception, which never ends
// the process, debugger or not. Null does nothing.
void SetThreadName(const char* name) noexcept;

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
