#pragma once

#include <windows.h>

#include <string>

namespace tnfoundation {
namespace testing {

// A file held open for writing without sharing, as another process would
// hold it: it can be neither opened nor deleted meanwhile. Created when
// missing; closed when the holder goes.
class HeldFile {
public:
    explicit HeldFile(const std::wstring& path);
    ~HeldFile();

    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // Appends at the end.
    void Write(const std::string& bytes) const;
    void Close();

private:
    HANDLE handle_;
};

} // namespace testing
} // namespace tnfoundation
