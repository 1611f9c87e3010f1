/*
 * Starts processes and reads or sets process and thread state through the system calls, turning a
 * failed call into an exception built from the thread's last error. The shorter CreateProcess
 * forwards to the longer one, so process creation has one place where failure is detected and the
 * message is made.
 */
#include "foundation/win32/Processes.h"

#include "foundation/win32/LastError.h"

namespace tnfoundation {
namespace win32 {

PROCESS_INFORMATION* CreateProcess(PROCESS_INFORMATION* information, const wchar_t* application,
                                   wchar_t* commandLine, BOOL inheritHandles, DWORD creationFlags, void* environment,
                                   const wchar_t* currentDirectory, STARTUPINFOW* startupInfo)
{
    // The system fills a local record that is copied out only once the call below has returned
    // without throwing, so a failed start leaves *information as it was.
    PROCESS_INFORMATION received;
    // The ten arguments select the overload below; the two nulls mean default security and handles
    // that child processes do not inherit.
    win32::CreateProcess(&received, application, commandLine, nullptr, nullptr, inheritHandles, creationFlags,
                         environment, currentDirectory, startupInfo);
    *information = received;
    return information;
}

PROCESS_INFORMATION* CreateProcess(PROCESS_INFORMATION* information, const wchar_t* application,
                                   wchar_t* commandLine, SECURITY_ATTRIBUTES* processSecurity,
                                   SECURITY_ATTRIBUTES* threadSecurity, BOOL inheritHandles, DWORD creationFlags,
                                   void* environment, const wchar_t* currentDirectory, STARTUPINFOW* startupInfo)
{
    // CreateProcessW may modify commandLine in place, so it must be a writable buffer and not a
    // string literal.
    if (!::CreateProcessW(application, commandLine, processSecurity, threadSecurity, inheritHandles, creationFlags,
                          environment, currentDirectory, startupInfo, information))
        ThrowLastErrorF("CreateProcessW('%S', '%S') failed", application, commandLine);
    return information;
}

DWORD GetExitCodeProcess(HANDLE process)
{
    DWORD code = 0;
    // Success is the call's return value, not the code: a process that itself exits with 259 looks
    // the same as STILL_ACTIVE.
    if (!::GetExitCodeProcess(process, &code))
        ThrowLastError("GetExitCodeProcess");
    return code;
}

int GetThreadPriority(HANDLE thread)
{
    // Zero is a valid result (THREAD_PRIORITY_NORMAL), so failure is recognised by the sentinel
    // value instead of by zero.
    const int priority = ::GetThreadPriority(thread);
    if (priority == THREAD_PRIORITY_ERROR_RETURN)
        ThrowLastError("GetThreadPriority");
    return priority;
}

void SetThreadPriority(HANDLE thread, int priority)
{
    if (!::SetThreadPriority(thread, priority))
        ThrowLastError("SetThreadPriority");
}

} // namespace win32
} // namespace tnfoundation
