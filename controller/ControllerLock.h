// The one lock of the exported interface: every operation, GetInstance,
// ReleaseInstance and SetConfigEx hold it while they work with shared state.
#pragma once

#include <windows.h>

#include <cstdint>

namespace sorvic {
namespace tarnel {
namespace impl {

// A critical section (re-entrant for its holder) and the number of holds.
struct ControllerLock
{
    ControllerLock();
    ~ControllerLock();
    ControllerLock(const ControllerLock&) = delete;
    ControllerLock& operator=(const ControllerLock&) = delete;

    void Enter();
    void Leave();

    CRITICAL_SECTION section;
    int32_t holders = 0;  // for a debugger: nothing reads it
};

// Holds the lock for its scope, also when an exception leaves it.
class ControllerLockGuard
{
public:
    explicit ControllerLockGuard(ControllerLock* lock);
    ~ControllerLockGuard();
    ControllerLockGuard(const ControllerLockGuard&) = delete;
    ControllerLockGuard& operator=(const ControllerLockGuard&) = delete;

private:
    ControllerLock* lock_;
};

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
