#pragma once

#include <windows.h>

#include <cstdint>

namespace tnfoundation {
namespace thread {

// A re-entrant lock with condition waits: the state one monitor record holds.
struct SyncBlock {
    CRITICAL_SECTION section_;
    HANDLE notifyOne_;   // auto-reset event
    HANDLE notifyAll_;   // manual-reset event
    int32_t lockCount_;  // levels the owner holds section_
    int32_t waiters_;
    // Notifications sent on each event, counted as waits count their
    // generations (wrapping around).
    uint32_t notifiesSent_;
    uint32_t notifyAllsSent_;

    void Init();
    void Destroy();

    // Called by the owner of section_: gives up every level it holds, waits
    // for a notification, then holds as many levels again. True when
    // notified, false on time-out.
    bool Wait(uint32_t milliseconds);
    bool WaitFor(double seconds);
    // time: seconds since 1970; a time already past is false at once.
    bool WaitUntil(double time);
    // Called by the owner of section_: wake one or every waiter; nothing
    // when nobody waits.
    void Notify();
    void NotifyAll();

private:
    // Called by the last waiter back in section_, which ended its wait by
    // result: a signal sent during that wait and not consumed by it would
    // wake the next wait at once.
    void ClearLeftOverSignals(DWORD result, uint32_t notifiesBefore, uint32_t notifyAllsBefore);
};

// A monitor bound to an address while somebody holds or waits for it, and
// free for any other address afterwards.
struct MonitorRecord {
    MonitorRecord* next_;
    const void* object_;  // null while free
    int32_t holders_;     // Enter calls not yet matched by a leave
    SyncBlock sync_;
};

// The process's monitors: any address gets a re-entrant lock without storing
// anything at that address. Used through TNSynchronized.
class ITNMonitor {
public:
    // Binds a record to the address and enters it; null for a null address.
    static MonitorRecord* Enter(const void* object);
    // Leaves a record entered by Enter on this thread.
    static void Leave(MonitorRecord* record);
    // At process exit: frees the records that nobody holds, waits on or is
    // still leaving; the others stay listed.
    static void Purge();
};

} // namespace thread
} // namespace tnfoundation
