/*
 * Scoped guard over a monitor: the constructor enters it and keeps the record, waits and
 * notifications act on that record's sync block, and the destructor leaves it. A null record turns
 * each operation into a no-op.
 */
#include "foundation/thread/TNSynchronized.h"

#include "foundation/base/FatalError.h"

namespace tnfoundation {
namespace thread {

TNSynchronized::TNSynchronized(const void* object) : record_(ITNMonitor::Enter(object))
{
}

TNSynchronized::~TNSynchronized()
{
    // Leave accepts the null record itself.
    ITNMonitor::Leave(record_);
}

void TNSynchronized::Wait()
{
    // Gives up nested levels of this thread too, and may wake without a notification, so callers
    // recheck their condition in a loop.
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
    if (record_ != nullptr)
        base::CallNoThrow("tnfoundation::thread::TNSynchronized::Notify", [this] { record_->sync_.Notify(); });
}

void TNSynchronized::NotifyAll()
{
    if (record_ != nullptr)
        base::CallNoThrow("tnfoundation::thread::TNSynchronized::NotifyAll", [this] { record_->sync_.NotifyAll(); });
}

} // namespace thread
} // namespace tnfoundation
