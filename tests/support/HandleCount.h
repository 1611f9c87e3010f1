#pragma once

#include <cstdint>

namespace tnfoundation {
namespace testing {

// How many handles this process holds. GetProcessHandleCount where the
// system keeps the count (Wine 8 always answers 0 there), else this
// process's entries in the system's handle table.
uint32_t ProcessHandleCount();

} // namespace testing
} // namespace tnfoundation
