#pragma once

#include <string>

namespace tnfoundation {
namespace testing {

// The path of a built stand-in library: the folder "standins" beside the
// test program, then the file name.
std::wstring BuiltStandIn(const std::wstring& fileName);

// Copies a built stand-in into folder under the name asName.
void CopyStandIn(const std::wstring& fileName, const std::wstring& folder, const std::wstring& asName);

// Puts a folder on the search order of bare-name loads (SetDllDirectoryW)
// for a scope.
class DllDirectory {
public:
    explicit DllDirectory(const std::wstring& folder);
    ~DllDirectory();

    DllDirectory(const DllDirectory&) = delete;
    DllDirectory& operator=(const DllDirectory&) = delete;
};

// The UTF-8 form of UTF-16 text, for the catalogue's 8-bit interfaces.
std::string UTF8Of(const std::wstring& text);

} // namespace testing
} // namespace tnfoundation
