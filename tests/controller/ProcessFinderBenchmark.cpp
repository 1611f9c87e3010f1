/*
 * Times ProcessFinder's lookups by name and by path against hand-written walks of the process
 * snapshot that do the same search with bare system calls. Each printed ratio shows what the
 * finder costs on top of that work.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <string>

#include "controller/ProcessFinder.h"
#include "support/Benchmark.h"
#include "support/ProbeProcess.h"
#include "support/UTF8Text.h"

using sorvic::tarnel::impl::ProcessFinder;
using tnfoundation::testing::NanosecondsPerCall;
using tnfoundation::testing::ProbeProcess;
using tnfoundation::testing::WideToUTF8;

namespace {

// The system work a lookup cannot avoid: a snapshot walked up to the entry
// that visit accepts, the snapshot closed.
template <class Visit>
DWORD BareWalk(Visit visit)
{
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof(entry);
    // Zero means nothing accepted yet, so accepting the entry with id 0 would not end the walk.
    // The id is copied out at once because the loop step reads one more entry into the same
    // structure before the condition stops it.
    DWORD found = 0;
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more && !found; more = ::Process32NextW(snapshot, &entry)) {
        if (visit(entry))
            found = entry.th32ProcessID;
    }
    ::CloseHandle(snapshot);
    return found;
}

}  // namespace

// Figures, not checks: run with --gtest_also_run_disabled_tests --gtest_filter=*Benchmark*.
TEST(DISABLED_ProcessFinderBenchmark, LookupsBesideTheBareWalk)
{
    const ProbeProcess probe;
    const std::wstring name = probe.FileName();
    const std::wstring path = probe.Path();
    ProcessFinder finder;
    const std::string nameText = WideToUTF8(name);
    const std::string pathText = WideToUTF8(path);
    // Makes sure the lookup succeeds before it is timed, since a miss would walk the whole list
    // and spoil the comparison.
    ASSERT_EQ(finder.FindProcessIdByName(nameText), probe.ReportedId());

    constexpr int kCalls = 300;
    const double byName = NanosecondsPerCall(kCalls, [&] { finder.FindProcessIdByName(nameText); });
    const double bareByName = NanosecondsPerCall(
        kCalls, [&] { BareWalk([&](const PROCESSENTRY32W& entry) { return name == entry.szExeFile; }); });
    const double byPath = NanosecondsPerCall(kCalls, [&] { finder.FindProcessIdByPath(pathText); });
    const double bareByPath = NanosecondsPerCall(kCalls, [&] {
        BareWalk([&](const PROCESSENTRY32W& entry) {
            const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
            // Processes that refuse even the limited right are passed over, and the walk goes on.
            if (!process)
                return false;
            wchar_t image[MAX_PATH];
            // The query takes the buffer's capacity here and overwrites it with the length
            // written, so it must be set anew for each process.
            DWORD size = MAX_PATH;
            const bool equal =
                ::QueryFullProcessImageNameW(process, 0, image, &size) && _wcsicmp(image, path.c_str()) == 0;
            ::CloseHandle(process);
            return equal;
        });
    });
    // Times come in nanoseconds and are divided by 1000 for display: 2500000 prints as 2500 us.
    std::printf("by name: %8.0f us, bare walk %8.0f us, ratio %.2f\n", byName / 1000, bareByName / 1000,
                byName / bareByName);
    std::printf("by path: %8.0f us, bare walk with open and query %8.0f us, ratio %.2f\n", byPath / 1000,
                bareByPath / 1000, byPath / bareByPath);
}
