#pragma once

#include <string>

namespace tnfoundation {
namespace testing {

// The path of a built stand-in library, relative to the stand-ins' folder
// beside the running test program (for example L"OKM.dll").
std::wstring StandInPath(const std::wstring& relativePath);

// Copies a built stand-in (relative to the stand-ins' folder) into folder
// under the name asName.
void CopyStandIn(const std::wstring& relativePath, const std::wstring& folder, const std::wstring& asName);

// A copy of a built stand-in in a folder under the name that the code under
// test loads it by. The folder must outlive every load of the copy: a loaded
// library cannot be deleted.
class StandInCopy {
public:
    StandInCopy(const StandInCopy&) = delete;
    StandInCopy& operator=(const StandInCopy&) = delete;

    // The copy's path.
    std::wstring LibraryPath() const;

protected:
    // As CopyStandIn; L"" for built leaves the folder without a library.
    StandInCopy(const std::wstring& built, const std::wstring& folder, const std::wstring& asName);
    ~StandInCopy() = default;

    const std::wstring& Folder() const { return folder_; }

private:
    std::wstring folder_;
    std::wstring asName_;
};

// The export of the loaded library at path as a function of no particular
// type; null, with a test failure, when that library is not loaded.
using AnyFunction = void (*)();
AnyFunction LoadedExportAddress(const std::wstring& libraryPath, const char* name);

// The same as a function of its own type.
template <class Function>
Function* LoadedExport(const std::wstring& libraryPath, const char* name)
{
    return reinterpret_cast<Function*>(LoadedExportAddress(libraryPath, name));
}

// Puts a folder on the search order of bare-name loads (SetDllDirectoryW)
// for a scope.
class DllDirectory {
public:
    explicit DllDirectory(const std::wstring& folder);
    ~DllDirectory();

    DllDirectory(const DllDirectory&) = delete;
    DllDirectory& operator=(const DllDirectory&) = delete;
};

} // namespace testing
} // namespace tnfoundation
