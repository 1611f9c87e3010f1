/*
 * Measures what a process holds, so that tests can compare figures before and after some work.
 * Handle counts come from GetProcessHandleCount, or from the system handle table when that gives
 * nothing usable. Thread ids are filtered out of a system-wide snapshot, while the heap and
 * private byte totals come from walking this process's own heaps and address space.
 */
#include "support/HandleCount.h"

#include <windows.h>
#include <tlhelp32.h>

#include <vector>

namespace tnfoundation {
namespace testing {

namespace {

// The system handle table as NtQuerySystemInformation(SystemHandleInformation) gives it.
struct SystemHandleEntry {
    ULONG ownerProcessId;
    BYTE objectType;
    BYTE flags;
    USHORT value;
    void* object;
    ACCESS_MASK access;
};

// The one declared element stands for count entries that follow each other in the buffer.
struct SystemHandleTable {
    ULONG count;
    SystemHandleEntry entries[1];
};

constexpr ULONG kSystemHandleInformation = 16;
constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);

using QuerySystemInformation = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);

uint32_t CountInSystemTable(DWORD processId)
{
    const auto query = reinterpret_cast<QuerySystemInformation>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (query == nullptr)
        return 0;
    std::vector<char> buffer(1 << 16);
    ULONG length = 0;
    LONG status;
    // The table can grow between two calls, so the buffer doubles, from 64 KiB to 128 KiB and on,
    // until a call fits.
    while ((status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &length)) ==
           kInfoLengthMismatch)
        buffer.resize(buffer.size() * 2);
    if (status != 0)
        return 0;
    const auto* table = reinterpret_cast<const SystemHandleTable*>(buffer.data());
    uint32_t count = 0;
    for (ULONG i = 0; i < table->count; ++i) {
        if (table->entries[i].ownerProcessId == processId)
            ++count;
    }
    return count;
}

} // namespace

uint32_t ProcessHandleCount()
{
    return ProcessHandleCount(::GetCurrentProcessId());
}

uint32_t ProcessHandleCount(uint32_t processId)
{
    DWORD count = 0;
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process) {
        const BOOL counted = ::GetProcessHandleCount(process, &count);
        ::CloseHandle(process);
        // A count of 0 is treated like a failed call and leads on to the handle table.
        if (counted && count != 0)
            return count;
    }
    return CountInSystemTable(processId);
}

std::vector<uint32_t> ProcessThreadIds()
{
    return ProcessThreadIds(::GetCurrentProcessId());
}

std::vector<uint32_t> ProcessThreadIds(uint32_t processId)
{
    std::vector<uint32_t> ids;
    // The snapshot covers the threads of all processes, whatever id is passed, so the loop has to
    // compare owners.
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return ids;
    THREADENTRY32 entry;
    // Thread32First fails unless dwSize is set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == processId)
            ids.push_back(entry.th32ThreadID);
    }
    ::CloseHandle(snapshot);
    return ids;
}

uint32_t ProcessThreadCount()
{
    return static_cast<uint32_t>(ProcessThreadIds().size());
}

uint64_t ProcessHeapBytesInUse()
{
    // The 16 spare slots leave room for heaps created between the two calls; the second count then
    // trims the list.
    std::vector<HANDLE> heaps(::GetProcessHeaps(0, nullptr) + 16);
    heaps.resize(::GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    uint64_t total = 0;
    for (HANDLE heap : heaps) {
        // The lock keeps other threads from changing the heap during the walk.
        if (!::HeapLock(heap))
            continue;
        // A zeroed entry, with its null lpData, makes HeapWalk start at the first block.
        PROCESS_HEAP_ENTRY entry = {};
        while (::HeapWalk(heap, &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                total += entry.cbData;
        }
        ::HeapUnlock(heap);
    }
    return total;
}

uint64_t ProcessPrivateBytes()
{
    SYSTEM_INFO system;
    ::GetSystemInfo(&system);
    const char* address = static_cast<const char*>(system.lpMinimumApplicationAddress);
    const char* const end = static_cast<const char*>(system.lpMaximumApplicationAddress);
    uint64_t total = 0;
    MEMORY_BASIC_INFORMATION region;
    while (address < end && ::VirtualQuery(address, &region, sizeof(region)) == sizeof(region)) {
        // Address space that is merely reserved does not count.
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            total += region.RegionSize;
        // Steps to the next region: base 0x10000 with size 0x3000 leads to 0x13000.
        address = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    }
    return total;
}

} // namespace testing
} // namespace tnfoundation
