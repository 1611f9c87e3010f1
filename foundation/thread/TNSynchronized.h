#pragma once

#include "foundation/thread/ITNMonitor.h"

namespace tnfoundation {
namespace thread {

// Holds the monitor of an address for the guard's scope; holds nothing for a
// null address. Belongs to the thread that made it.
class TNSynchronized {
public:
    explicit TNSynchronized(const void* object);
    ~TNSynchronized();

    // Wait for a notification of the held monitor: without time-out, for a
    // number of seconds, or until a time (seconds since 1970). Whether a
    // notification or the time-out ended the wait is not told.
    void Wait();
    void WaitFor(double seconds);
    void WaitUntil(double time);
    // Wake one or every waiter; a notification with no waiter is lost.
    void Notify();
    void NotifyAll();

    TNSynchronized(const TNSynchronized&) = delete;
    TNSynchronized& operator=(const TNSynchronized&) = delete;

private:
    MonitorRecord* record_;
};

} // namespace thread
} // namespace tnfoundation
