/*
 * Starts the probe program and controls it through two named events: the constructor waits for the
 * first, and the destructor sets the second and waits for the process to end.
 */
#include "BenchProbe.h"

#include "BenchProcessWalk.h"

namespace bench {

RunningProbe::RunningProbe(const std::wstring& program, const std::wstring& idFile)
{
    // The process id keeps the event names of benches running at the same time apart.
    const std::wstring events = L"tarnel_bench-" + std::to_wstring(::GetCurrentProcessId());
    ready_.Reset(::CreateEventW(nullptr, TRUE, FALSE, (events + L"-ready").c_str()));
    exit_.Reset(::CreateEventW(nullptr, TRUE, FALSE, (events + L"-exit").c_str()));
    std::wstring commandLine = L"\"" + program + L"\" \"" + idFile + L"\" " + events;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!ready_ || !exit_ ||
        !::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return;
    process_.Reset(started.hProcess);
    const Handle thread(started.hThread);
    // On a timeout Id() stays 0, but process_ is already held, so the destructor still asks the
    // program to exit and waits for it.
    if (::WaitForSingleObject(ready_.Get(), 20000) == WAIT_OBJECT_0)
        id_ = started.dwProcessId;
}

RunningProbe::~RunningProbe()
{
    if (exit_)
        ::SetEvent(exit_.Get());
    if (process_)
        ::WaitForSingleObject(process_.Get(), 10000);
}

void WaitUntilGone(const std::wstring& fileName)
{
    const ULONGLONG end = ::GetTickCount64() + 10000;
    while (FirstProcessNamed(fileName) != 0 && ::GetTickCount64() < end)
        ::Sleep(20);
}

}  // namespace bench
