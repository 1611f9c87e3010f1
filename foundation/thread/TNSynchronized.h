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

    TNSynchronized(const TNSynchronized&) = delete;
    TNSynchronized& operator=(const TNSynchronized&) = delete;

private:
    MonitorRecord* record_;
};

} // namespace thread
} // namespace tnfoundation
