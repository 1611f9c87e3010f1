#include "support/ChildProcess.h"

#include <stdexcept>

namespace tnfoundation {
namespace testing {

ChildProcess::ChildProcess(const std::wstring& program, const std::wstring& arguments) : process_(nullptr), id_(0)
{
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    if (!::CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started))
        throw std::runtime_error("CreateProcessW failed with " + std::to_string(::GetLastError()));
    ::CloseHandle(started.hThread);
    process_ = started.hProcess;
    id_ = started.dwProcessId;
}

ChildProcess::~ChildProcess()
{
    if (!WaitForExit(0)) {
        ::TerminateProcess(process_, 1);
        WaitForExit(INFINITE);
    }
    ::CloseHandle(process_);
}

bool ChildProcess::WaitForExit(DWORD milliseconds) const
{
    return ::WaitForSingleObject(process_, milliseconds) == WAIT_OBJECT_0;
}

DWORD ChildProcess::ExitCode() const
{
    DWORD code = 0;
    ::GetExitCodeProcess(process_, &code);
    return code;
}

} // namespace testing
} // namespace tnfoundation
