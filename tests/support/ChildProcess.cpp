/*
 * Starts a program for a test and owns its process handle. Both constructors go through Start,
 * which fills in the handle and id or throws; the destructor ends a child that still runs and
 * closes the handle.
 */
#include "support/ChildProcess.h"

#include <stdexcept>

#include "foundation/io/FileHandleHolder.h"
#include "support/PlatformRefusal.h"
#include "support/UTF8Text.h"

namespace tnfoundation {
namespace testing {

ChildProcess::ChildProcess(const std::wstring& program, const std::wstring& arguments) : process_(nullptr), id_(0)
{
    Start(program, arguments, nullptr);
}

ChildProcess::ChildProcess(const std::wstring& program, const std::wstring& arguments, const std::wstring& outputPath)
    : process_(nullptr), id_(0)
{
    // TRUE makes the file handle inheritable; without it the child would not receive the handle,
    // even with inheritance switched on in CreateProcessW.
    SECURITY_ATTRIBUTES inherited = {sizeof(inherited), nullptr, TRUE};
    const io::FileHandleHolder output(::CreateFileW(outputPath.c_str(), GENERIC_WRITE,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, CREATE_ALWAYS,
                                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (output.Get() == INVALID_HANDLE_VALUE)
        throw std::runtime_error("CreateFileW failed with " + std::to_string(::GetLastError()));
    // The child gets its own copy of the handle, so this one is needed only until Start returns.
    Start(program, arguments, output.Get());
}

void ChildProcess::Start(const std::wstring& program, const std::wstring& arguments, HANDLE output)
{
    // The quotes keep a path with spaces together as the first argument.
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    if (output) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = output;
        startup.hStdError = output;
    }
    PROCESS_INFORMATION started = {};
    if (!StartDespitePlatformRefusals(WideToUTF8(program).c_str(), [&] {
            // CreateProcessW may write into the command line, hence the mutable buffer. Handles
            // are inherited only when there is an output file.
            return ::CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, output != nullptr, 0, nullptr,
                                    nullptr, &startup, &started) != FALSE;
        }))
        throw std::runtime_error("CreateProcessW failed with " + std::to_string(::GetLastError()));
    ::CloseHandle(started.hThread);
    process_ = started.hProcess;
    id_ = started.dwProcessId;
}

ChildProcess::~ChildProcess()
{
    // A wait of 0 only asks whether the process has already ended.
    if (!WaitForExit(0)) {
        ::TerminateProcess(process_, 1);
        // TerminateProcess returns before the process is gone, so the wait makes sure that it has
        // ended.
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
