#include "foundation/thread/TLS.h"

#include "foundation/base/FatalError.h"
#include "foundation/base/Malloc.h"
#include "foundation/win32/ThreadLocalStorage.h"

namespace tnfoundation {
namespace thread {
namespace TLS {

namespace {

DWORD gTlsIndex = TLS_OUT_OF_INDEXES;
// The record of the thread that loads the library; its pools end at unload.
Record gInitialRecord = {};

// Ends the record's objects: the other object first, then every pool of the
// chain, the innermost first (destroying a pool makes its parent current).
void EndRecord(Record* record)
{
    if (record->other_ != nullptr) {
        Base* other = record->other_;
        record->other_ = nullptr;
        other->OnThreadExit();
    }
    while (record->pool_ != nullptr)
        record->pool_->OnThreadExit();
}

// Made before every other static object of the library, ended after them.
struct LibraryLifetime {
    LibraryLifetime()
    {
        gTlsIndex = win32::TlsAlloc();
        win32::TlsSetValue(gTlsIndex, &gInitialRecord);
    }
    ~LibraryLifetime()
    {
        base::CallNoThrow("tnfoundation::thread::TLS::Unload", [] { EndRecord(&gInitialRecord); });
    }
};

__attribute__((init_priority(101))) LibraryLifetime gLibraryLifetime;

// Registered in the image's TLS directory; the loader calls it for every
// thread that ends.
__attribute__((section(".CRT$XLB"), used)) PIMAGE_TLS_CALLBACK gThreadDetachCallback = OnThreadDetach;

} // namespace

Record* CurrentRecord()
{
    Record* record = static_cast<Record*>(win32::TlsGetValue(gTlsIndex));
    if (record != nullptr)
        return record;
    record = static_cast<Record*>(base::Malloc::Alloc(sizeof(Record)));
    try {
        win32::TlsSetValue(gTlsIndex, record);
    } catch (...) {
        base::Malloc::Dealloc(record);
        throw;
    }
    return record;
}

bool IsInitialThread()
{
    return CurrentRecord() == &gInitialRecord;
}

void NTAPI OnThreadDetach(PVOID, DWORD reason, PVOID)
{
    if (reason != DLL_THREAD_DETACH)
        return;
    Record* record = nullptr;
    try {
        record = static_cast<Record*>(win32::TlsGetValue(gTlsIndex));
    } catch (...) {
    }
    if (record == &gInitialRecord)
        return;
    if (record != nullptr) {
        base::CallNoThrow("tnfoundation::thread::TLS::OnThreadDetach", [record] { EndRecord(record); });
        base::Malloc::Dealloc(record);
    }
    try {
        win32::TlsSetValue(gTlsIndex, nullptr);
    } catch (...) {
    }
}

} // namespace TLS
} // namespace thread
} // namespace tnfoundation
