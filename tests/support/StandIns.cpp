#include "support/StandIns.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "support/ModuleFolder.h"

namespace tnfoundation {
namespace testing {

std::wstring StandInPath(const std::wstring& relativePath)
{
    return ModuleFolder(nullptr) + L"standins\\" + relativePath;
}

void CopyStandIn(const std::wstring& relativePath, const std::wstring& folder, const std::wstring& asName)
{
    const std::wstring destination = folder + L"\\" + asName;
    // TRUE refuses to overwrite, so a second copy under the same name in one folder fails.
    EXPECT_TRUE(::CopyFileW(StandInPath(relativePath).c_str(), destination.c_str(), TRUE))
        << "copying " << ::testing::PrintToString(relativePath) << ": " << ::GetLastError();
}

StandInCopy::StandInCopy(const std::wstring& built, const std::wstring& folder, const std::wstring& asName)
    : folder_(folder), asName_(asName)
{
    if (!built.empty())
        CopyStandIn(built, folder_, asName_);
}

std::wstring StandInCopy::LibraryPath() const
{
    return folder_ + L"\\" + asName_;
}

AnyFunction LoadedExportAddress(const std::wstring& libraryPath, const char* name)
{
    // Finds the module without loading it or adding a reference, so the address holds as long as
    // someone else keeps the library loaded.
    const HMODULE module = ::GetModuleHandleW(libraryPath.c_str());
    if (!module) {
        ADD_FAILURE() << "the stand-in " << ::testing::PrintToString(libraryPath) << " is not loaded";
        return nullptr;
    }
    return reinterpret_cast<AnyFunction>(::GetProcAddress(module, name));
}

DllDirectory::DllDirectory(const std::wstring& folder)
{
    EXPECT_TRUE(::SetDllDirectoryW(folder.c_str())) << ::GetLastError();
}

DllDirectory::~DllDirectory()
{
    ::SetDllDirectoryW(nullptr);
}

} // namespace testing
} // namespace tnfoundation
