#pragma once

#include <windows.h>

#include <string>

namespace tnfoundation {
namespace testing {

// A file name in the temporary folder, unique per test run; the file is
// deleted when the holder goes.
class TempFile {
public:
    TempFile();
    ~TempFile();

    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::wstring& Path() const { return path_; }
    bool Exists() const;
    // The whole file as bytes; empty when it does not exist.
    std::string Contents() const;
    void Write(const std::string& contents) const;

private:
    std::wstring path_;
};

} // namespace testing
} // namespace tnfoundation
