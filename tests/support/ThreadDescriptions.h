#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tnfoundation {
namespace testing {

// The description the system keeps for the thread; empty when it has none
// or the system keeps no descriptions.
std::wstring ThreadDescription(HANDLE thread);
// The descriptions of all threads of this process, one per thread.
std::vector<std::wstring> ProcessThreadDescriptions();

} // namespace testing
} // namespace tnfoundation
