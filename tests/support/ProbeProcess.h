#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "support/ChildProcess.h"
#include "support/TempFile.h"
#include "support/TemporaryFolder.h"

namespace tnfoundation {
namespace testing {

// The helper program process_probe, started and running until told to exit:
// a process for lookups to find. Each runs from a copy of its own, in a
// folder of its own under a name of its own, so that no other test's probe,
// in this or another test program, has its name or path. Throws
// std::runtime_error when it does not start or report within seconds.
class ProbeProcess {
public:
    enum class Access {
        // The system's default rights on a process.
        Default,
        // Its own DACL lets everyone query limited information and wait, no more.
        Restricted,
    };

    // nameSuffix ends the file name before ".exe", so a test can give it
    // characters outside ASCII.
    explicit ProbeProcess(Access access = Access::Default, const std::wstring& nameSuffix = std::wstring());
    ~ProbeProcess();

    ProbeProcess(const ProbeProcess&) = delete;
    ProbeProcess& operator=(const ProbeProcess&) = delete;

    // The path it was started from.
    const std::wstring& Path() const { return path_; }
    // The file name of that path.
    std::wstring FileName() const;

    // The id that the process wrote, as it sees itself.
    DWORD ReportedId() const { return reportedId_; }
    // Tells it to exit and waits; whether it ended with 0 within seconds.
    bool Exit();

private:
    struct HandleClose {
        void operator()(HANDLE handle) const { ::CloseHandle(handle); }
    };
    using EventHolder = std::unique_ptr<void, HandleClose>;

    TemporaryFolder folder_;
    std::wstring path_;
    TempFile idFile_;
    EventHolder ready_;
    EventHolder exit_;
    std::unique_ptr<ChildProcess> process_;
    DWORD reportedId_;
};

} // namespace testing
} // namespace tnfoundation
