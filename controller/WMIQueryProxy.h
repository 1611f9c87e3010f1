// The worker thread of a controller instance that holds its connection to
// Windows Management Instrumentation ("ROOT\CIMV2").
#pragma once

#include <windows.h>

#include <atomic>

#include "controller/KernelHandle.h"

namespace sorvic {
namespace tarnel {
namespace impl {

// Starts its thread, named "TarnelCtrlProxy", when made: the thread joins
// COM's multithreaded apartment, connects, and then waits to be stopped.
// Process-wide COM security is left to the host. While the thread runs it
// holds a reference to the module that contains this code, so that a host
// that unloads the library with an instance alive does not unmap the code
// the thread runs.
class WMIQueryProxy {
public:
    // Throws std::system_error when the thread or its events cannot be made.
    WMIQueryProxy();
    // Stops the thread and waits for it without a time-out (a connection
    // under way is finished first).
    ~WMIQueryProxy();

    WMIQueryProxy(const WMIQueryProxy&) = delete;
    WMIQueryProxy& operator=(const WMIQueryProxy&) = delete;

    // Connected, from the connection until the thread stops.
    bool IsReady() const noexcept;
    // Waits at most milliseconds for the thread to have connected or given
    // up; whether it has.
    bool WaitUntilSettled(DWORD milliseconds) const noexcept;

private:
    // Takes the module reference for the thread and starts it; its handle.
    HANDLE StartThread();
    static unsigned __stdcall ThreadProc(void* proxy);
    void Serve() noexcept;

    std::atomic<bool> ready_;
    KernelHandle stop_;
    KernelHandle settled_;
    // The thread's reference to this code's module, which the thread gives
    // back as it ends.
    HMODULE module_;
    KernelHandle thread_;
};

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
