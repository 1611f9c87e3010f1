/*
 * Wraps a Windows critical section, which a guard object enters when constructed and leaves when
 * destroyed.
 */
#include "controller/ControllerLock.h"

namespace sorvic {
namespace tarnel {
namespace impl {

ControllerLock::ControllerLock()
{
    ::InitializeCriticalSection(&section);
}

ControllerLock::~ControllerLock()
{
    ::DeleteCriticalSection(&section);
}

void ControllerLock::Enter()
{
    ::EnterCriticalSection(&section);
    // Changed only while the section is held, here after entering and in Leave before leaving, so
    // a plain integer is enough.
    ++holders;
}

void ControllerLock::Leave()
{
    --holders;
    ::LeaveCriticalSection(&section);
}

ControllerLockGuard::ControllerLockGuard(ControllerLock* lock) : lock_(lock)
{
    lock_->Enter();
}

ControllerLockGuard::~ControllerLockGuard()
{
    lock_->Leave();
}

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
