#pragma once

#include <windows.h>

namespace tnfoundation {
namespace io {

// Closes one file handle when its scope ends, also when an exception leaves it.
class FileHandleHolder {
public:
    explicit FileHandleHolder(HANDLE handle) noexcept : handle_(handle) {}
    ~FileHandleHolder();

    FileHandleHolder(const FileHandleHolder&) = delete;
    FileHandleHolder& operator=(const FileHandleHolder&) = delete;

    HANDLE Get() const { return handle_; }
    // Closes the handle now; a failure to close is the wrapper's exception.
    void Close();

private:
    HANDLE handle_;
};

} // namespace io
} // namespace tnfoundation
