// The installer library "OKM.dll": loaded from the configured folder, it hands
// out the list of installed products as UTF-16 XML text. OKMLibrary owns the
// buffer the list is fetched into, grows it when the library answers that it
// is too small, and keeps a snapshot of the last text that was parsed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/LibraryLoading.h"
#include "catalogue/OKMEntryPoints.h"
#include "catalogue/ConfigMap.h"

// A library asking for more UTF-16 units than this (64 MiB) is refused rather
// than handed a buffer of that size.
constexpr uint64_t kOKMCapacityLimit = 32u * 1024u * 1024u;

// The calls of one fetch after the first, which asks for the size: a list
// that keeps growing between calls fails the fetch after these.
constexpr int kOKMCallsAfterTheFirst = 4;

class OKMLibrary
{
public:
    // Loads "OKM.dll" from the folder under "OKM_LIB_DIR" (or by its bare
    // name) at once; a missing library or entry point is not reported, and
    // every fetch then fails.
    explicit OKMLibrary(const sorvic::tarnel::impl::ConfigMap* config);

    OKMLibrary(const OKMLibrary&) = delete;
    OKMLibrary& operator=(const OKMLibrary&) = delete;

    // Fetches the list into the buffer: a first call asks for the size, the
    // next is offered the whole buffer, grown to 1.25 times the need when the
    // library answered "too small"; while it still answers so (the list grew
    // between the calls) the buffer is grown and the library asked again,
    // up to kOKMCallsAfterTheFirst calls in all after the first. False when
    // the library or its entry point is missing, the last call does not
    // succeed, the library asks for more than kOKMCapacityLimit units (the
    // buffer then stays as it was) or reports a length beyond the buffer. A
    // C++ exception of the library counts as a failed call.
    bool GetInstalledProductsList(bool flag);
    // Copies the fetched text and its reported length into the snapshot.
    void SaveSnapshot();
    // Whether the fetched text or its reported length differs from the
    // snapshot's; always true before the first snapshot.
    bool DiffersFromSnapshot() const noexcept;

    // The latest fetched text: NUL-terminated within Capacity() + 1 units
    // whatever the library wrote.
    const wchar_t* Text() const { return buffer.data(); }
    // Units the library may write into the buffer.
    uint32_t Capacity() const { return capacity; }

private:
    // Replaces the buffer by one of needed x growthFactor units (keeps it when
    // it has that size already); false, with the buffer kept, when that
    // passes kOKMCapacityLimit.
    bool Grow(uint32_t needed);

    LoadedModule module;
    OKMGetInstalledProductsListFunction* getInstalledProductsList;
    uint32_t length = 0;                      // what the entry point reads and writes
    uint32_t capacity;
    std::vector<wchar_t> buffer;              // capacity units and one more, always NUL
    bool hasSnapshot = false;
    uint32_t snapshotLength = 0;
    std::wstring snapshot;
    const double growthFactor = 1.25;
};
