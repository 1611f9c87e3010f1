#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "support/ChildProcess.h"
#include "support/TempFile.h"
#include "support/TemporaryFolder.h"

namespace tnfoundation {
namespace testing {

// What the helper program process_probe needs to run, for whoever starts it
// (a test, or the library under test): a copy of its own, in a folder of its
// own under a name of its own, so that no other test's probe, in this or
// another test program, has its name or path; the file it writes its id
// into; and the events it sets once ready and waits for to exit. Throws
// std::runtime_error when the copy or the events cannot be made.
class ProbeCopy {
public:
    enum class Access {
        // The system's default rights on a process.
        Default,
        // Its own DACL lets everyone query limited information and wait, no more.
        Restricted,
    };

    // nameSuffix ends the file name before ".exe", so a test can give it
    // characters outside ASCII. A pathLength other than 0 pads the name
    // before the suffix so that the path is that many code units long.
    explicit ProbeCopy(Access access = Access::Default, const std::wstring& nameSuffix = std::wstring(),
                       size_t pathLength = 0);

    ProbeCopy(const ProbeCopy&) = delete;
    ProbeCopy& operator=(const ProbeCopy&) = delete;

    // The copy's path.
    const std::wstring& Path() const { return path_; }
    // The file name of that path.
    std::wstring FileName() const;
    // The command-line arguments that start it.
    std::wstring Arguments() const;
    // The events it sets once it runs, and waits for until it exits.
    std::wstring ReadyEvent() const { return events_ + L"-ready"; }
    std::wstring ExitEvent() const { return events_ + L"-exit"; }
    // The file it writes its id into, as it sees itself.
    const std::wstring& IdFile() const { return idFile_.Path(); }

    // Waits until a started probe is ready or has ended; throws when it did
    // not report within seconds. The id it reported.
    DWORD AwaitReady(const ChildProcess& process) const;
    // Tells it to exit.
    void TellToExit() const;

private:
    struct HandleClose {
        void operator()(HANDLE handle) const { ::CloseHandle(handle); }
    };
    using EventHolder = std::unique_ptr<void, HandleClose>;

    TemporaryFolder folder_;
    std::wstring path_;
    std::wstring events_;
    Access access_;
    TempFile idFile_;
    EventHolder ready_;
    EventHolder exit_;
};

// The helper program process_probe, started and running until told to exit:
// a process for lookups to find. Throws std::runtime_error when it does not
// start or report within seconds.
class ProbeProcess {
public:
    using Access = ProbeCopy::Access;

    explicit ProbeProcess(Access access = Access::Default, const std::wstring& nameSuffix = std::wstring(),
                          size_t pathLength = 0);
    ~ProbeProcess();

    ProbeProcess(const ProbeProcess&) = delete;
    ProbeProcess& operator=(const ProbeProcess&) = delete;

    // The path it was started from.
    const std::wstring& Path() const { return copy_.Path(); }
    // The file name of that path.
    std::wstring FileName() const { return copy_.FileName(); }

    // The id that the process wrote, as it sees itself.
    DWORD ReportedId() const { return reportedId_; }
    // Tells it to exit and waits; whether it ended with 0 within seconds.
    bool Exit();

private:
    ProbeCopy copy_;
    std::unique_ptr<ChildProcess> process_;
    DWORD reportedId_;
};

} // namespace testing
} // namespace tnfoundation
