#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tnfoundation {
namespace testing {

// The description the system keeps for the thread; empty when it has none
// or the system keeps no descriptions.
std::wstring ThreadDescription(HANDLE thread);
// The descriptions of all threads of this process (or of the process of
// that id), one per thread.
std::vector<std::wstring> ProcessThreadDescriptions();
std::vector<std::wstring> ProcessThreadDescriptions(uint32_t processId);

} // namespace testing
} // namespace tnfoundation
