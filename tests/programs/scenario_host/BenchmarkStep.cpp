#include "BenchmarkStep.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace scenario_host {

namespace {

// The mean time of one call of body, in nanoseconds: the fastest of rounds
// of calls calls, since the system's noise is larger than the differences.
template <class Body>
double Nanoseconds(int calls, Body body)
{
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i)
            body();
        const std::chrono::duration<double, std::nano> taken = std::chrono::steady_clock::now() - start;
        best = std::min(best, taken.count() / calls);
    }
    return best;
}

// The id of the first process of a fresh snapshot for which match is true.
template <class Match>
DWORD BareWalk(Match match)
{
    const Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        if (match(entry))
            return entry.th32ProcessID;
    }
    return 0;
}

void PrintRatio(const char* what, double library, const char* bare, double bareTime)
{
    std::printf("%-44s %10.0f ns  %5.2f x bare\n", what, library, library / bareTime);
    std::printf("  bare: %-37s %10.0f ns\n", bare, bareTime);
}

// Benchmark <running specifier> <its executable's name> <its path> <installed
// specifier> <configuration-database library> <watched folders>...: prints
// the three figures beside the system work each cannot avoid, measured in the
// same run. The state must stay unchanged while it runs.
std::string Benchmark(Host& host, const Arguments& arguments)
{
    ITarnelController& controller = Controller(host);
    const char* running = Text(arguments, 0);
    const std::string name = Word(arguments, 1);
    const std::wstring wideName = Wide(name);
    const std::wstring widePath = Path(arguments, 2);
    const char* installed = Text(arguments, 3);
    const HMODULE database = ::GetModuleHandleW(Path(arguments, 4).c_str());
    using TimeFunction = int(uint32_t*);
    const auto configTime = reinterpret_cast<TimeFunction*>(
        reinterpret_cast<void (*)()>(::GetProcAddress(database, "zrkGetLastModTime")));
    const auto productTime = reinterpret_cast<TimeFunction*>(
        reinterpret_cast<void (*)()>(::GetProcAddress(database, "zltGetLastModTime")));
    if (!configTime || !productTime)
        throw std::runtime_error("the configuration-database library is not loaded");
    std::vector<std::wstring> folders;
    for (size_t i = 5; i < arguments.size(); ++i)
        folders.push_back(Path(arguments, i));
    if (!controller.IsAppRunningByName(name.c_str()) || !controller.IsAppRunning(running) ||
        !controller.IsAppInstalled(installed))
        throw std::runtime_error("the state to measure is not there");

    const double byName = Nanoseconds(100, [&] { controller.IsAppRunningByName(name.c_str()); });
    const double bareByName = Nanoseconds(100, [&] {
        BareWalk([&](const PROCESSENTRY32W& entry) { return wideName == entry.szExeFile; });
    });
    const double byPath = Nanoseconds(20, [&] { controller.IsAppRunning(running); });
    const double bareByPath = Nanoseconds(20, [&] {
        BareWalk([&](const PROCESSENTRY32W& entry) {
            const Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
            wchar_t image[MAX_PATH];
            DWORD size = MAX_PATH;
            return process && ::QueryFullProcessImageNameW(process.get(), 0, image, &size) &&
                   ::_wcsicmp(image, widePath.c_str()) == 0;
        });
    });
    const double unchanged = Nanoseconds(400, [&] { controller.IsAppInstalled(installed); });
    // Two time reads of the library, then an attribute read or two per
    // watched folder: the change tests' part that no implementation avoids.
    const double bareUnchanged = Nanoseconds(400, [&] {
        uint32_t time = 0;
        configTime(&time);
        productTime(&time);
        for (const std::wstring& folder : folders) {
            WIN32_FILE_ATTRIBUTE_DATA attributes;
            ::GetFileAttributesW(folder.c_str());
            ::GetFileAttributesExW(folder.c_str(), GetFileExInfoStandard, &attributes);
        }
    });
    PrintRatio("IsAppRunningByName", byName, "one process walk", bareByName);
    PrintRatio("IsAppRunning", byPath, "walk, open, image query", bareByPath);
    PrintRatio("IsAppInstalled, unchanged state", unchanged, "library times, folder attributes", bareUnchanged);
    return "done";
}

}  // namespace

void AddBenchmarkStep(OperationTable& table)
{
    table.insert({
        {"Benchmark", Benchmark},
    });
}

}  // namespace scenario_host
