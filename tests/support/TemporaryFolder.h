#pragma once

#include <string>

namespace tnfoundation {
namespace data { class ITNString; }

namespace testing {

// How the names of what the process with the id makes below the system's
// temporary folder begin, here and in TempFile.
std::wstring TemporaryNamePrefix(unsigned long processId);

// A new empty folder below the system's temporary folder for one test,
// removed with everything in it when the test ends. Made and removed with
// plain Windows calls, so that it does not depend on the code under test.
class TemporaryFolder {
public:
    // nameSuffix ends the folder's name, so a test can give it characters
    // outside ASCII.
    explicit TemporaryFolder(const std::wstring& nameSuffix = std::wstring());
    ~TemporaryFolder();

    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Without a trailing backslash.
    const std::wstring& Path() const { return path_; }
    // The folder's path, "\" and the relative name.
    std::wstring Child(const std::wstring& name) const;
    // The same as an autoreleased string.
    data::ITNString* ChildString(const std::wstring& name) const;
    // Creates or replaces the file with the bytes.
    void WriteFile(const std::wstring& name, const std::string& bytes) const;
    // The file's bytes.
    std::string ReadFile(const std::wstring& name) const;
    void MakeFolder(const std::wstring& name) const;
    // Removes the file or the folder with everything in it.
    void Remove(const std::wstring& name) const;
    bool Exists(const std::wstring& name) const;

    // Removes what the process left below the system's temporary folder
    // (its folders and files made here and by TempFile): a process that died
    // removed nothing. The caller holds a handle to the process, so that no
    // other process has its id meanwhile.
    static void RemoveEverythingOf(unsigned long processId);

private:
    static void RemoveTree(const std::wstring& path);

    std::wstring path_;
};

} // namespace testing
} // namespace tnfoundation
