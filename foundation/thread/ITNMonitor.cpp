#include "foundation/thread/ITNMonitor.h"

#include <cstdlib>

#include "foundation/base/FatalError.h"
#include "foundation/base/TNException.h"
#include "foundation/system/Win32Domain.h"
#include "foundation/thread/SpinLock.h"
#include "foundation/util/Date.h"
#include "foundation/win32/Events.h"
#include "foundation/win32/Handles.h"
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
    try {
        record->sync_.Init();
    } catch (...) {
        std::free(record);
        throw;
    }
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
    notifyOne_ = win32::CreateEvent(FALSE, FALSE, nullptr, nullptr);
    try {
        notifyAll_ = win32::CreateEvent(TRUE, FALSE, nullptr, nullptr);
    } catch (...) {
        win32::CloseValidHandle(notifyOne_);
        throw;
    }
    lockCount_ = 0;
    waiters_ = 0;
    notifiesSent_ = 0;
    notifyAllsSent_ = 0;
    ::InitializeCriticalSection(&section_);
}

void SyncBlock::Destroy()
{
    ::DeleteCriticalSection(&section_);
    win32::CloseValidHandle(notifyAll_);
    win32::CloseValidHandle(notifyOne_);
}

bool SyncBlock::Wait(uint32_t milliseconds)
{
    ++waiters_;
    const uint32_t notifiesBefore = notifiesSent_;
    const uint32_t notifyAllsBefore = notifyAllsSent_;
    const int32_t levels = lockCount_;
    for (int32_t i = 0; i < levels; ++i) {
        --lockCount_;
        ::LeaveCriticalSection(&section_);
    }
    const HANDLE events[2] = {notifyOne_, notifyAll_};
    const DWORD result = ::WaitForMultipleObjects(2, events, FALSE, milliseconds);
    const DWORD error = result == WAIT_FAILED ? ::GetLastError() : 0;
    for (int32_t i = 0; i < levels; ++i) {
        ::EnterCriticalSection(&section_);
        ++lockCount_;
    }
    if (result != WAIT_OBJECT_0 && result != WAIT_OBJECT_0 + 1 && result != WAIT_TIMEOUT) {
        --waiters_;
        system::ThrowWin32CallError("WaitForMultipleObjects", static_cast<int32_t>(error));
    }
    if (waiters_ == 1) {
        try {
            ClearLeftOverSignals(result, notifiesBefore, notifyAllsBefore);
        } catch (...) {
            --waiters_;
            throw;
        }
    }
    --waiters_;
    return result != WAIT_TIMEOUT;
}

void SyncBlock::ClearLeftOverSignals(DWORD result, uint32_t notifiesBefore, uint32_t notifyAllsBefore)
{
    // A wake by the auto-reset event consumed one notification of it.
    const uint32_t consumed = result == WAIT_OBJECT_0 ? 1 : 0;
    if (notifiesSent_ - notifiesBefore > consumed)
        win32::ResetEvent(notifyOne_);
    // The manual-reset event stays signalled until the last waiter has woken.
    if (result == WAIT_OBJECT_0 + 1 || notifyAllsSent_ != notifyAllsBefore)
        win32::ResetEvent(notifyAll_);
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
    if (waiters_ < 1)
        return;
    win32::SetEvent(notifyOne_);
    ++notifiesSent_;
}

void SyncBlock::NotifyAll()
{
    if (waiters_ < 1)
        return;
    win32::SetEvent(notifyAll_);
    ++notifyAllsSent_;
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
