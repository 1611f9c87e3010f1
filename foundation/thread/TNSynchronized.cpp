#include "foundation/thread/TNSynchronized.h"

#include "foundation/base/FatalError.h"
#include "foundation/win32/Events.h"

namespace tnfoundation {
namespace thread {

TNSynchronized::TNSynchronized(const void* object) : record_(ITNMonitor::Enter(object))
{
}

TNSynchronized::~TNSynchronized()
{
    ITNMonitor::Leave(record_);
}

void TNSynchronized::Wait()
{
    if (record_ != nullptr)
        base::CallNoThrow("tnfoundation::thread::TNSynchronized::Wait", [this] { record_->sync_.Wait(INFINITE); });
}

void TNSynchronized::WaitFor(double seconds)
{
    if (record_ != nullptr)
        base::CallNoThrow("tnfoundation::thread::TNSynchronized::WaitFor",
                          [this, seconds] { record_->sync_.WaitFor(seconds); });
}

void TNSynchronized::WaitUntil(double time)
{
    if (record_ != nullptr)
        base::CallNoThrow("tnfoundation::thread::TNSynchronized::WaitUntil",
                          [this, time] { record_->sync_.WaitUntil(time); });
}

void TNSynchronized::Notify()
{
    if (record_ != nullptr && record_->sync_.waiters_ >= 1)
        base::CallNoThrow("tnfoundation::thread::TNSynchronized::Notify",
                          [this] { win32::SetEvent(record_->sync_.notifyOne_); });
}

void TNSynchronized::NotifyAll()
{
    if (record_ != nullptr && record_->sync_.waiters_ >= 1)
        base::CallNoThrow("tnfoundation::thread::TNSynchronized::NotifyAll",
                          [this] { win32::SetEvent(record_->sync_.notifyAll_); });
}

} // namespace thread
} // namespace tnfoundation
