#pragma once

// The service calls' names are macros for their UTF-16 forms (OpenService ->
// OpenServiceW): every file that sees these wrappers must see <windows.h> the
// same way.
#include <windows.h>

namespace tnfoundation {
namespace win32 {

// Wrappers of the service control calls that throw a Win32-domain error
// naming the call, and the service where there is one, when they fail. The
// handles they give back are the caller's to close (ServiceHandleHolder).

SC_HANDLE OpenSCManager(DWORD access, const wchar_t* machine, const wchar_t* database);
// With no load-order group, tag, dependencies, account or password.
SC_HANDLE CreateService(SC_HANDLE manager, const wchar_t* name, const wchar_t* displayName,
                        const wchar_t* executablePath, DWORD access, DWORD serviceType, DWORD startType,
                        DWORD errorControl);
SC_HANDLE CreateService(SC_HANDLE manager, const wchar_t* name, const wchar_t* displayName, DWORD access,
                        DWORD serviceType, DWORD startType, DWORD errorControl, const wchar_t* executablePath,
                        const wchar_t* loadOrderGroup, DWORD* tag, const wchar_t* dependencies, const wchar_t* account,
                        const wchar_t* password);
SC_HANDLE OpenService(SC_HANDLE manager, const wchar_t* name, DWORD access);
// A service that runs already is no failure; non-zero either way.
BOOL StartService(SC_HANDLE service, DWORD argumentCount, const wchar_t** arguments);
// Stopping a service that is not running is no failure; gives back status.
SERVICE_STATUS* ControlService(SERVICE_STATUS* status, SC_HANDLE service, DWORD control);
void DeleteService(SC_HANDLE service);
// Also a call that only asks for the size needed throws (code 122), with
// *bytesNeeded set.
void QueryServiceConfig(SC_HANDLE service, QUERY_SERVICE_CONFIGW* configuration, DWORD size, DWORD* bytesNeeded);
void ChangeServiceConfig(SC_HANDLE service, DWORD serviceType, DWORD startType, DWORD errorControl,
                         const wchar_t* executablePath, const wchar_t* loadOrderGroup, DWORD* tag,
                         const wchar_t* dependencies, const wchar_t* account, const wchar_t* password,
                         const wchar_t* displayName);
void CloseServiceHandle(SC_HANDLE handle);
// Returns when every service of the table has stopped.
void StartServiceCtrlDispatcher(const SERVICE_TABLE_ENTRYW* table);

} // namespace win32
} // namespace tnfoundation
