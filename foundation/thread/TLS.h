#pragma once

#include <windows.h>

#include "foundation/ITNBase.h"

namespace tnfoundation {
namespace thread {
namespace TLS {

// An object kept in a thread's record.
struct Base : public ITNBase {
    // The thread ends or the library unloads.
    virtual void OnThreadExit() = 0;
};

// A thread's record, reached through the process's one TLS slot.
struct Record {
    // The thread's current pool, or null.
    Base* pool_;
    // A second per-thread object, released before the pool.
    Base* other_;
};

// The calling thread's record, made on first use.
Record* CurrentRecord();
// True on the thread that loaded the library (which uses the static record).
bool IsInitialThread();
// The library's TLS callback: thread detach ends the thread's record.
void NTAPI OnThreadDetach(PVOID module, DWORD reason, PVOID reserved);

} // namespace TLS
} // namespace thread
} // namespace tnfoundation
