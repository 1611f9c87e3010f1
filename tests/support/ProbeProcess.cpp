/*
 * Copies the helper program under a fresh name, starts it and steers it with two named events. The
 * copy and both events exist before the process is created, so the process can open them as soon
 * as it runs. It is then awaited on the ready event, its id is read from the id file, and setting
 * the exit event tells it to end.
 */
#include "support/ProbeProcess.h"

#include <atomic>
#include <stdexcept>

#include "support/TestPaths.h"

namespace tnfoundation {
namespace testing {

namespace {

constexpr DWORD kProbeMilliseconds = 10000;

HANDLE CreateNamedEvent(const std::wstring& name)
{
    // Manual reset and not set at first: once set, the event stays set, so a wait that begins
    // later still succeeds.
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    if (!event)
        throw std::runtime_error("CreateEventW failed with " + std::to_string(::GetLastError()));
    return event;
}

// A name no other probe has, this test program's or another's.
std::wstring NewProbeName()
{
    static std::atomic<int> counter{0};
    return L"process_probe-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
}

} // namespace

ProbeCopy::ProbeCopy(Access access, const std::wstring& nameSuffix, size_t pathLength) : access_(access)
{
    const std::wstring id = NewProbeName();
    std::wstring name = id;
    const size_t unpadded = folder_.Child(name + nameSuffix + L".exe").size();
    if (pathLength != 0) {
        if (pathLength < unpadded)
            throw std::runtime_error("a probe's path cannot be " + std::to_string(pathLength) + " units short");
        // With an unpadded path of 100 units and a pathLength of 120, 20 letters go between the id
        // and the suffix.
        name.append(pathLength - unpadded, L'x');
    }
    name += nameSuffix;
    path_ = folder_.Child(name + L".exe");
    if (!::CopyFileW(BesideTestProgram(L"programs\\process_probe.exe").c_str(), path_.c_str(), TRUE))
        throw std::runtime_error("CopyFileW failed with " + std::to_string(::GetLastError()));
    // Built from the bare id, so padding and suffix do not reach the event names.
    events_ = L"Local\\" + id;
    ready_.reset(CreateNamedEvent(ReadyEvent()));
    exit_.reset(CreateNamedEvent(ExitEvent()));
}

std::wstring ProbeCopy::FileName() const
{
    return path_.substr(path_.find_last_of(L'\\') + 1);
}

std::wstring ProbeCopy::Arguments() const
{
    return L"\"" + idFile_.Path() + L"\" " + events_ + (access_ == Access::Restricted ? L" restricted" : L"");
}

DWORD ProbeCopy::AwaitReady(const ChildProcess& process) const
{
    const HANDLE either[] = {ready_.get(), process.Handle()};
    // When both are signalled the lower index is returned, so a probe that reported and has ended
    // already still counts as ready.
    if (::WaitForMultipleObjects(2, either, FALSE, kProbeMilliseconds) != WAIT_OBJECT_0)
        throw std::runtime_error("process_probe did not report, exit code " + std::to_string(process.ExitCode()));
    return std::stoul(idFile_.Contents());
}

void ProbeCopy::TellToExit() const
{
    ::SetEvent(exit_.get());
}

ProbeProcess::ProbeProcess(Access access, const std::wstring& nameSuffix, size_t pathLength)
    : copy_(access, nameSuffix, pathLength), process_(new ChildProcess(copy_.Path(), copy_.Arguments())),
      reportedId_(copy_.AwaitReady(*process_))
{
}

ProbeProcess::~ProbeProcess()
{
    Exit();
}

bool ProbeProcess::Exit()
{
    copy_.TellToExit();
    return process_->WaitForExit(kProbeMilliseconds) && process_->ExitCode() == 0;
}

} // namespace testing
} // namespace tnfoundation
