#pragma once

#include <string>

namespace tnfoundation {
namespace testing {

// The path of relative (for example "programs\\x.exe", "standins\\y.dll")
// in the folder of the running test program.
std::wstring BesideTestProgram(const std::wstring& relative);

} // namespace testing
} // namespace tnfoundation
