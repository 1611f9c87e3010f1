#include "support/StandIns.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace tnfoundation {
namespace testing {

std::wstring BuiltStandIn(const std::wstring& fileName)
{
    wchar_t program[MAX_PATH * 4];
    const DWORD length = ::GetModuleFileNameW(nullptr, program, MAX_PATH * 4);
    std::wstring folder(program, length);
    folder.erase(folder.rfind(L'\\'));
    return folder + L"\\standins\\" + fileName;
}

void CopyStandIn(const std::wstring& fileName, const std::wstring& folder, const std::wstring& asName)
{
    const std::wstring destination = folder + L"\\" + asName;
    EXPECT_TRUE(::CopyFileW(BuiltStandIn(fileName).c_str(), destination.c_str(), TRUE))
        << "copying " << UTF8Of(fileName) << ": " << ::GetLastError();
}

DllDirectory::DllDirectory(const std::wstring& folder)
{
    EXPECT_TRUE(::SetDllDirectoryW(folder.c_str())) << ::GetLastError();
}

DllDirectory::~DllDirectory()
{
    ::SetDllDirectoryW(nullptr);
}

std::string UTF8Of(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int size = static_cast<int>(text.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, &bytes[0], n, nullptr, nullptr);
    return bytes;
}

} // namespace testing
} // namespace tnfoundation
