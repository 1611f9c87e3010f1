#pragma once

#include <windows.h>

namespace tnfoundation {
namespace win32 {

// The process and thread handles of a started process, closed (process
// first) when the scope ends, also when an exception leaves it.
class ProcessInformationHolder {
public:
    explicit ProcessInformationHolder(const PROCESS_INFORMATION& information) noexcept
        : information_(information)
    {
    }
    ~ProcessInformationHolder();

    ProcessInformationHolder(const ProcessInformationHolder&) = delete;
    ProcessInformationHolder& operator=(const ProcessInformationHolder&) = delete;

    HANDLE Process() const { return information_.hProcess; }
    HANDLE Thread() const { return information_.hThread; }
    DWORD ProcessId() const { return information_.dwProcessId; }

private:
    PROCESS_INFORMATION information_;
};

} // namespace win32
} // namespace tnfoundation
