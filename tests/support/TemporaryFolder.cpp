/*
 * Makes one folder per test below the system's temporary folder, offers file helpers inside it and
 * removes it again. Names begin with a prefix that holds the process id, which lets
 * RemoveEverythingOf find what a dead process left. Both it and the destructor go through
 * RemoveTree, which stays silent about what it cannot delete; Remove checks afterwards, while the
 * destructor does not.
 */
#include "support/TemporaryFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>

#include "foundation/data/ITNString.h"
#include "support/FileBytes.h"

namespace tnfoundation {
namespace testing {

namespace {

// The system's temporary folder, with its trailing backslash.
std::wstring TemporaryRoot()
{
    wchar_t temp[MAX_PATH];
    const DWORD length = ::GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp, length);
}

} // namespace

std::wstring TemporaryNamePrefix(unsigned long processId)
{
    // The closing hyphen keeps ids apart: the prefix for 12 does not match names made by 123.
    return TemporaryRoot() + L"tnfoundation-" + std::to_wstring(processId) + L"-";
}

TemporaryFolder::TemporaryFolder(const std::wstring& nameSuffix)
{
    static std::atomic<int> counter{0};
    // The counter tells folders of this process apart, the tick count those of an earlier process
    // that had the same id.
    path_ = TemporaryNamePrefix(::GetCurrentProcessId()) + std::to_wstring(++counter) + L"-" +
            std::to_wstring(::GetTickCount()) + nameSuffix;
    EXPECT_TRUE(::CreateDirectoryW(path_.c_str(), nullptr)) << ::GetLastError();
}

TemporaryFolder::~TemporaryFolder()
{
    RemoveTree(path_);
}

// Works depth first, since RemoveDirectoryW takes empty folders alone. The recursion passes paths
// that carry the "\\?\" prefix already, hence the test for it.
void TemporaryFolder::RemoveTree(const std::wstring& path)
{
    // In the "\\?\" form, so that paths beyond MAX_PATH go too; what cannot
    // go stays, and the rest goes all the same.
    const std::wstring full = path.compare(0, 4, L"\\\\?\\") == 0 ? path : L"\\\\?\\" + path;
    const DWORD attributes = ::GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    // DeleteFileW refuses a read-only file, so that attribute is cleared first.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (attributes & FILE_ATTRIBUTE_READONLY)
            ::SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(full.c_str());
        return;
    }
    // A junction goes as a link, its target stays.
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW found;
        const HANDLE search = ::FindFirstFileW((full + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name != L"." && name != L"..")
                    RemoveTree(full + L"\\" + name);
            } while (::FindNextFileW(search, &found));
            ::FindClose(search);
        }
    }
    ::RemoveDirectoryW(full.c_str());
}

void TemporaryFolder::RemoveEverythingOf(unsigned long processId)
{
    const std::wstring prefix = TemporaryNamePrefix(processId);
    const std::wstring folder = TemporaryRoot();
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((prefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // The search yields bare names, so the folder is put back in front.
        RemoveTree(folder + found.cFileName);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

std::wstring TemporaryFolder::Child(const std::wstring& name) const
{
    return path_ + L"\\" + name;
}

data::ITNString* TemporaryFolder::ChildString(const std::wstring& name) const
{
    return data::ITNString::Create(Child(name).c_str());
}

void TemporaryFolder::WriteFile(const std::wstring& name, const std::string& bytes) const
{
    WriteFileBytes(Child(name), bytes);
}

std::string TemporaryFolder::ReadFile(const std::wstring& name) const
{
    // Sharing write access lets a file be read that another handle still has open for writing,
    // provided that handle shares reading.
    const HANDLE file = ::CreateFileW(Child(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "cannot open the file: " << ::GetLastError();
        return std::string();
    }
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    // Takes up to 4096 bytes a turn: a file of 5000 bytes takes turns of 4096 and 904, then a read
    // of 0 ends the loop.
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    ::CloseHandle(file);
    return bytes;
}

void TemporaryFolder::MakeFolder(const std::wstring& name) const
{
    EXPECT_TRUE(::CreateDirectoryW(Child(name).c_str(), nullptr)) << ::GetLastError();
}

void TemporaryFolder::Remove(const std::wstring& name) const
{
    RemoveTree(Child(name));
    // RemoveTree reports nothing, so a remainder shows up here; a name that never existed passes.
    EXPECT_FALSE(Exists(name));
}

bool TemporaryFolder::Exists(const std::wstring& name) const
{
    return ::GetFileAttributesW(Child(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace testing
} // namespace tnfoundation
