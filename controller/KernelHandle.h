// Ownership of one kernel object handle (process, thread, snapshot, event, semaphore).
#pragma once

#include <windows.h>

namespace sorvic {
namespace tarnel {
namespace impl {

// Closes its handle when its scope ends, also when an exception leaves it.
// Both failure values of the system's calls, null and INVALID_HANDLE_VALUE,
// mean that it holds nothing.
class KernelHandle {
public:
    explicit KernelHandle(HANDLE handle) noexcept;
    ~KernelHandle();

    KernelHandle(const KernelHandle&) = delete;
    KernelHandle& operator=(const KernelHandle&) = delete;

    HANDLE Get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != nullptr; }

private:
    HANDLE handle_;
};

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
