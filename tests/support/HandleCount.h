#pragma once

#include <cstdint>
#include <vector>

namespace tnfoundation {
namespace testing {

// How many handles this process (or the process of that id) holds.
// GetProcessHandleCount where the system keeps the count (Wine 8 always
// answers 0 there), else the process's entries in the system's handle table.
uint32_t ProcessHandleCount();
uint32_t ProcessHandleCount(uint32_t processId);
// The ids of this process's (or that process's) threads, from the system's
// thread list.
std::vector<uint32_t> ProcessThreadIds();
std::vector<uint32_t> ProcessThreadIds(uint32_t processId);
// How many threads this process runs.
uint32_t ProcessThreadCount();
// The bytes of committed private memory of this process (heaps, stacks,
// private allocations; not mapped images or files), summed over its address
// space: the private bytes that Wine 8's GetProcessMemoryInfo leaves at 0.
uint64_t ProcessPrivateBytes();
// The bytes of the blocks in use in all heaps of this process: unlike private
// bytes, which grow in whole pages and heap chunks, a leak of a few bytes
// shows here.
uint64_t ProcessHeapBytesInUse();

} // namespace testing
} // namespace tnfoundation
