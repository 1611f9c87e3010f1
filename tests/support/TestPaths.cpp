/*
 * Finds files relative to the folder of the running program, not the current folder.
 */
#include "support/TestPaths.h"

#include <windows.h>

#include <vector>

namespace tnfoundation {
namespace testing {

std::wstring BesideTestProgram(const std::wstring& relative)
{
    std::vector<wchar_t> own(MAX_PATH);
    DWORD length;
    // A result equal to the buffer size means the path was cut off, so 260 units grow to 520 and
    // it is asked for again.
    while ((length = ::GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size()))) == own.size())
        own.resize(own.size() * 2);
    std::wstring path(own.data(), length);
    path.erase(path.find_last_of(L'\\') + 1);
    return path + relative;
}

} // namespace testing
} // namespace tnfoundation
