#pragma once

#include <windows.h>

namespace tnfoundation {
namespace win32 {

// Closes one service or service manager handle when its scope ends, also
// when an exception leaves it. Null holds nothing.
class ServiceHandleHolder {
public:
    explicit ServiceHandleHolder(SC_HANDLE handle) noexcept : handle_(handle) {}
    ~ServiceHandleHolder();

    ServiceHandleHolder(const ServiceHandleHolder&) = delete;
    ServiceHandleHolder& operator=(const ServiceHandleHolder&) = delete;

    SC_HANDLE Get() const { return handle_; }
    // Closes the handle now; a failure to close is the wrapper's exception.
    void Close();

private:
    SC_HANDLE handle_;
};

} // namespace win32
} // namespace tnfoundation
