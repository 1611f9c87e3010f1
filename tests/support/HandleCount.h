#pragma once

#include <cstdint>
#include <vector>

namespace tnfoundation {
namespace testing {

// How many handles this process holds. GetProcessHandleCount where the
// system keeps the count (Wine 8 always answers 0 there), else this
// process's entries in the system's handle table.
uint32_t ProcessHandleCount();
// The ids of this process's threads, from the system's thread list.
std::vector<uint32_t> ProcessThreadIds();
// How many threads this process runs.
uint32_t ProcessThreadCount();

} // namespace testing
} // namespace tnfoundation
