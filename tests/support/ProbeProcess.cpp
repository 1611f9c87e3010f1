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

std::wstring ProbeProcess::FileName() const
{
    return path_.substr(path_.find_last_of(L'\\') + 1);
}

ProbeProcess::ProbeProcess(Access access, const std::wstring& nameSuffix) : reportedId_(0)
{
    const std::wstring name = NewProbeName() + nameSuffix;
    path_ = folder_.Child(name + L".exe");
    if (!::CopyFileW(BesideTestProgram(L"programs\\process_probe.exe").c_str(), path_.c_str(), TRUE))
        throw std::runtime_error("CopyFileW failed with " + std::to_string(::GetLastError()));
    const std::wstring base = L"Local\\" + name;
    ready_.reset(CreateNamedEvent(base + L"-ready"));
    exit_.reset(CreateNamedEvent(base + L"-exit"));
    process_.reset(new ChildProcess(path_, L"\"" + idFile_.Path() + L"\" " + base +
                                                       (access == Access::Restricted ? L" restricted" : L"")));
    const HANDLE either[] = {ready_.get(), process_->Handle()};
    if (::WaitForMultipleObjects(2, either, FALSE, kProbeMilliseconds) != WAIT_OBJECT_0)
        throw std::runtime_error("process_probe did not report, exit code " + std::to_string(process_->ExitCode()));
    reportedId_ = std::stoul(idFile_.Contents());
}

ProbeProcess::~ProbeProcess()
{
    Exit();
}

bool ProbeProcess::Exit()
{
    ::SetEvent(exit_.get());
    return process_->WaitForExit(kProbeMilliseconds) && process_->ExitCode() == 0;
}

} // namespace testing
} // namespace tnfoundation
