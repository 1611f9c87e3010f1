#pragma once

#include <windows.h>

#include <string>

namespace tnfoundation {
namespace testing {

// A program started by a test; terminated, if it still runs, and waited for
// when the holder goes. Throws std::runtime_error when it does not start (a
// start that the platform refused is made again: StartDespitePlatformRefusals).
class ChildProcess {
public:
    // The command line is the quoted program path, a space and arguments.
    ChildProcess(const std::wstring& program, const std::wstring& arguments);
    // The same with its standard output and error written to a new file.
    ChildProcess(const std::wstring& program, const std::wstring& arguments, const std::wstring& outputPath);
    ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    DWORD Id() const { return id_; }
    HANDLE Handle() const { return process_; }
    // Whether it ended within milliseconds.
    bool WaitForExit(DWORD milliseconds) const;
    // STILL_ACTIVE while it runs.
    DWORD ExitCode() const;

private:
    void Start(const std::wstring& program, const std::wstring& arguments, HANDLE output);

    HANDLE process_;
    DWORD id_;
};

} // namespace testing
} // namespace tnfoundation
