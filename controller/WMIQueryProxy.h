// The worker thread of a controller instance that holds its connection to
// Windows Management Instrumentation ("ROOT\CIMV2") and runs WQL queries for
// its clients.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "foundation/win32/KernelHandleHolder.h"

struct IWbemServices;

namespace sorvic {
namespace tarnel {
namespace impl {

// Starts its thread, named "TarnelCtrlProxy", when made: the thread joins
// COM's multithreaded apartment, connects, and then serves one request at a
// time until it is stopped. Process-wide COM security is left to the host.
// While the thread runs it holds a reference to the module that contains
// this code, so that a host that unloads the library with an instance alive
// does not unmap the code the thread runs.
//
// A request: assign the query with SetQuery, PostRequest, WaitDone, then
// read ProcessId. One request is outstanding at a time; the query is
// assigned only while none is.
class WMIQueryProxy {
public:
    // Throws the foundation's system error (Win32 domain, or Posix for the
    // thread) when the thread or its semaphores and event cannot be made.
    WMIQueryProxy();
    // Stops the thread and waits for it without a time-out (a connection or
    // a query under way is finished first).
    ~WMIQueryProxy();

    WMIQueryProxy(const WMIQueryProxy&) = delete;
    WMIQueryProxy& operator=(const WMIQueryProxy&) = delete;

    // Connected, from the connection until the thread stops.
    bool IsReady() const noexcept;
    // Waits at most milliseconds for the thread to have connected or given
    // up; whether it has.
    bool WaitUntilSettled(DWORD milliseconds) const noexcept;

    // The WQL text, UTF-8, that the next request runs.
    void SetQuery(const std::string& query);
    // The "ProcessId" of the first object that the last request's query
    // found; 0 when it fails or finds nothing, and at first.
    uint32_t ProcessId() const noexcept;
    // Wakes the thread for one request; false when one is already pending.
    // An answer to an earlier request that was not collected is dropped, so
    // that WaitDone waits for this one's.
    bool PostRequest() noexcept;
    // Waits without a time-out for the answer to the request: true once it
    // is answered, false when the thread has ended without answering (it
    // never connected, or it was stopped).
    bool WaitDone() const noexcept;

    // The thread serves no more requests: it ends once connected, or by the
    // next request when it waits for one.
    void RequestStop() noexcept;

private:
    bool IsStopRequested() const noexcept;
    // Takes the module reference for the thread and starts it; its handle.
    // Once, from the constructor: a second thread would share the requests.
    HANDLE Start();
    static unsigned __stdcall ThreadProc(void* proxy);
    void Serve() noexcept;
    bool Connect();
    void RunQuery();
    void Disconnect() noexcept;
    void ClearReady() noexcept;

    static bool Signal(HANDLE semaphore) noexcept;
    static bool Wait(HANDLE semaphore) noexcept;
    void PostDone() noexcept;
    bool WaitRequest() noexcept;

    // The worker's alone.
    Microsoft::WRL::ComPtr<IWbemServices> services_;
    std::atomic<bool> ready_;
    std::atomic<bool> stopRequested_;
    tnfoundation::win32::KernelHandleHolder requestSemaphore_;
    tnfoundation::win32::KernelHandleHolder doneSemaphore_;
    tnfoundation::win32::KernelHandleHolder settled_;
    // The thread's reference to this code's module, which the thread gives
    // back as it ends.
    HMODULE module_;
    std::string query_;
    // Written by the thread, read by the client, also while a request runs.
    std::atomic<uint32_t> processId_;
    tnfoundation::win32::KernelHandleHolder thread_;
};

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
