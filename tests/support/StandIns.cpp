#include "support/StandIns.h"

#include "support/ModuleFolder.h"

namespace tnfoundation {
namespace testing {

std::wstring StandInPath(const std::wstring& relativePath)
{
    return ModuleFolder(nullptr) + L"standins\\" + relativePath;
}

} // namespace testing
} // namespace tnfoundation
