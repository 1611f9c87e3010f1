#include "foundation/thread/ITNMonitor.h"

#include <cstdlib>

#include "foundation/base/FatalError.h"
#include "foundation/base/TNException.h"
#include "foundation/system/Win32Domain.h"
#include "foundation/thread/SpinLock.h"
#include "foundation/util/Date.h"
#include "foundation/win32/TimeConversions.h"

namespace tnfoundation {
namespace thread {

namespace {

// Guards the list, the records' addresses and their holder counts; never held
// across EnterCriticalSection.
volatile LONG gMonitorLock = 0;
// Newest record first.
MonitorRecord* gMonitorList = nullptr;

constexpr int kFirstRecords = 5;

// A new free record at the head of the list.
MonitorRecord* AddRecord()
{
    auto* record = static_cast<MonitorRecord*>(std::calloc(1, sizeof(MonitorRecord)));
    if (record == nullptr)
        base::ThrowOutOfMemory();
    record->sync_.Init();
    record->next_ = gMonitorList;
    gMonitorList = record;
    return record;
}

// The record bound to the address, else the first free one, else a new one.
MonitorRecord* BindRecord(const void* object)
{
    MonitorRecord* firstFree = nullptr;
    for (MonitorRecord* record = gMonitorList; record != nullptr; record = record->next_) {
        if (record->object_ == object)
            return record;
        if (record->object_ == nullptr && firstFree == nullptr)
            firstFree = record;
    }
    MonitorRecord* record = firstFree != nullptr ? firstFree : AddRecord();
    record->object_ = object;
    return record;
}

// Under the spin lock: nobody holds the record, waits on it or is still
// leaving it (a leave frees the address before it leaves the section).
bool IsUnused(MonitorRecord* record)
{
    if (record->object_ != nullptr || !::TryEnterCriticalSection(&record->sync_.section_))
        return false;
    ::LeaveCriticalSection(&record->sync_.section_);
    return true;
}

MonitorRecord* EnterRecord(const void* object)
{
    MonitorRecord* record;
    {
        // Released before a failure reaches the fatal report, which may itself
        // need a monitor (the symbol look-up of a back trace).
        SpinLockScope lock(&gMonitorLock);
        if (gMonitorList == nullptr) {
            for (int i = 0; i < kFirstRecords; ++i)
                AddRecord();
            std::atexit(&ITNMonitor::Purge);
        }
        record = BindRecord(object);
        ++record->holders_;
    }
    ::EnterCriticalSection(&record->sync_.section_);
    ++record->sync_.lockCount_;
    return record;
}

} // namespace

void SyncBlock::Init()
{
    ::InitializeConditionVariable(&condition_);
    lockCount_ = 0;
    waiters_ = 0;
    ::InitializeCriticalSection(&section_);
}

void SyncBlock::Destroy()
{
    // A condition variable holds no resource.
    ::DeleteCriticalSection(&section_);
}

bool SyncBlock::Wait(uint32_t milliseconds)
{
    ++waiters_;
    // The sleep gives up and takes back one level itself.
    const int32_t levels = lockCount_;
    lockCount_ = 0;
    for (int32_t i = 1; i < levels; ++i)
        ::LeaveCriticalSection(&section_);
    const BOOL woken = ::SleepConditionVariableCS(&condition_, &section_, milliseconds);
    const DWORD error = woken ? 0 : ::GetLastError();
    for (int32_t i = 1; i < levels; ++i)
        ::EnterCriticalSection(&section_);
    lockCount_ = levels;
    --waiters_;
    if (!woken && error != ERROR_TIMEOUT)
        system::ThrowWin32CallError("SleepConditionVariableCS", static_cast<int32_t>(error));
    return woken != FALSE;
}

bool SyncBlock::WaitFor(double seconds)
{
    return Wait(win32::SecondsToTimeoutMs(seconds));
}

bool SyncBlock::WaitUntil(double time)
{
    const double remaining = time - util::NowSeconds();
    if (!(remaining > 0))
        return false;
    return Wait(win32::SecondsToTimeoutMs(remaining));
}

void SyncBlock::Notify()
{
    if (waiters_ > 0)
        ::WakeConditionVariable(&condition_);
}

void SyncBlock::NotifyAll()
{
    if (waiters_ > 0)
        ::WakeAllConditionVariable(&condition_);
}

MonitorRecord* ITNMonitor::Enter(const void* object)
{
    if (object == nullptr)
        return nullptr;
    return base::CallNoThrow("tnfoundation::thread::ITNMonitor::Enter", [object] { return EnterRecord(object); });
}

void ITNMonitor::Leave(MonitorRecord* record)
{
    if (record == nullptr)
        return;
    {
        SpinLockScope lock(&gMonitorLock);
        if (--record->holders_ == 0)
            record->object_ = nullptr;
    }
    --record->sync_.lockCount_;
    ::LeaveCriticalSection(&record->sync_.section_);
}

void ITNMonitor::Purge()
{
    SpinLockScope lock(&gMonitorLock);
    MonitorRecord** link = &gMonitorList;
    while (*link != nullptr) {
        MonitorRecord* record = *link;
        if (IsUnused(record)) {
            *link = record->next_;
            record->sync_.Destroy();
            std::free(record);
        } else {
            // Still listed, so that its holders and a later Enter of its
            // address keep meeting in it.
            link = &record->next_;
        }
    }
}

} // namespace thread
} // namespace tnfoundation
