#pragma once

#include <windows.h>

#include <cstdint>

namespace tnfoundation {
namespace thread {

// A re-entrant lock with condition waits: the state one monitor record holds.
// The waits sleep on a condition variable of the section rather than on
// events: a notification then wakes only a thread that was waiting when it
// was sent, whereas a signalled event could be taken by a thread that began
// to wait later (the notifier itself, say) and leave the one it was meant
// for asleep for good.
struct SyncBlock {
    CRITICAL_SECTION section_;
    CONDITION_VARIABLE condition_;
    int32_t lockCount_;  // levels the owner holds section_
    int32_t waiters_;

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
