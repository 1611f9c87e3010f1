#pragma once

// CreateProcess is a macro for its UTF-16 form, like the other names here:
// every file that sees these wrappers must see <windows.h> the same way.
#include <windows.h>

namespace tnfoundation {
namespace win32 {

// Wrappers of the process and thread calls that throw a Win32-domain error
// naming the call, and the program and command line for a start, when they
// fail.

// Without security attributes; the record is filled only when the start
// succeeds. Gives back information.
PROCESS_INFORMATION* CreateProcess(PROCESS_INFORMATION* information, const wchar_t* application,
                                   wchar_t* commandLine, BOOL inheritHandles, DWORD creationFlags, void* environment,
                                   const wchar_t* currentDirectory, STARTUPINFOW* startupInfo);
// The system writes the record itself. Gives back information.
PROCESS_INFORMATION* CreateProcess(PROCESS_INFORMATION* information, const wchar_t* application,
                                   wchar_t* commandLine, SECURITY_ATTRIBUTES* processSecurity,
                                   SECURITY_ATTRIBUTES* threadSecurity, BOOL inheritHandles, DWORD creationFlags,
                                   void* environment, const wchar_t* currentDirectory, STARTUPINFOW* startupInfo);
// The exit code; STILL_ACTIVE while the process runs.
DWORD GetExitCodeProcess(HANDLE process);
// Never THREAD_PRIORITY_ERROR_RETURN: that value is the failure.
int GetThreadPriority(HANDLE thread);
void SetThreadPriority(HANDLE thread, int priority);

} // namespace win32
} // namespace tnfoundation
