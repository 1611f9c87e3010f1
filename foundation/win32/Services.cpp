/*
 * Drives the service control manager and turns failed calls into exceptions built from the
 * thread's last error. A manager handle from OpenSCManager is what CreateService and OpenService
 * need; the service handle they return goes to the calls that start, control, configure or delete
 * the service. The access asked for when a handle is opened decides which of those later calls
 * succeed. StartService and ControlService each accept one error code as success, since the
 * service is then already in the wanted state.
 */
#include "foundation/win32/Services.h"

#include "foundation/win32/LastError.h"

namespace tnfoundation {
namespace win32 {

SC_HANDLE OpenSCManager(DWORD access, const wchar_t* machine, const wchar_t* database)
{
    // A null machine means the local computer, and a null database the active services database.
    const SC_HANDLE manager = ::OpenSCManagerW(machine, database, access);
    if (manager == nullptr)
        ThrowLastErrorF("OpenSCManager(%S, %S, %x) failed", machine, database, static_cast<unsigned>(access));
    return manager;
}

SC_HANDLE CreateService(SC_HANDLE manager, const wchar_t* name, const wchar_t* displayName,
                        const wchar_t* executablePath, DWORD access, DWORD serviceType, DWORD startType,
                        DWORD errorControl)
{
    // Reorders the arguments for the overload below: access moves ahead of the service type and
    // executablePath goes behind errorControl. With a null account the service runs as
    // LocalSystem.
    return win32::CreateService(manager, name, displayName, access, serviceType, startType, errorControl,
                                executablePath, nullptr, nullptr, nullptr, nullptr, nullptr);
}

SC_HANDLE CreateService(SC_HANDLE manager, const wchar_t* name, const wchar_t* displayName, DWORD access,
                        DWORD serviceType, DWORD startType, DWORD errorControl, const wchar_t* executablePath,
                        const wchar_t* loadOrderGroup, DWORD* tag, const wchar_t* dependencies, const wchar_t* account,
                        const wchar_t* password)
{
    const SC_HANDLE service =
        ::CreateServiceW(manager, name, displayName, access, serviceType, startType, errorControl, executablePath,
                         loadOrderGroup, tag, dependencies, account, password);
    if (service == nullptr)
        ThrowLastErrorF("CreateServiceW(%S, %x) failed", name, static_cast<unsigned>(access));
    return service;
}

SC_HANDLE OpenService(SC_HANDLE manager, const wchar_t* name, DWORD access)
{
    const SC_HANDLE service = ::OpenServiceW(manager, name, access);
    if (service == nullptr)
        ThrowLastErrorF("OpenServiceW(%S, %x) failed", name, static_cast<unsigned>(access));
    return service;
}

BOOL StartService(SC_HANDLE service, DWORD argumentCount, const wchar_t** arguments)
{
    // The last error is read straight after the failed call, since another system call in between
    // could overwrite it.
    if (!::StartServiceW(service, argumentCount, arguments) && ::GetLastError() != ERROR_SERVICE_ALREADY_RUNNING)
        ThrowLastError("StartService");
    return TRUE;
}

SERVICE_STATUS* ControlService(SERVICE_STATUS* status, SC_HANDLE service, DWORD control)
{
    // ERROR_SERVICE_NOT_ACTIVE is forgiven for a stop request only: sending SERVICE_CONTROL_PAUSE
    // to a stopped service throws, SERVICE_CONTROL_STOP does not.
    if (!::ControlService(service, control, status) &&
        (::GetLastError() != ERROR_SERVICE_NOT_ACTIVE || control != SERVICE_CONTROL_STOP))
        ThrowLastError("ControlService");
    // The status may still say SERVICE_STOP_PENDING after a stop request, so a caller that needs
    // the service stopped must wait for that itself.
    return status;
}

void DeleteService(SC_HANDLE service)
{
    // This only marks the service for deletion; the entry goes once the service has stopped and
    // its open handles are closed.
    if (!::DeleteService(service))
        ThrowLastError("DeleteService");
}

void QueryServiceConfig(SC_HANDLE service, QUERY_SERVICE_CONFIGW* configuration, DWORD size, DWORD* bytesNeeded)
{
    // The strings that the record points to lie behind it in the same buffer, so size must cover
    // more than the structure itself.
    if (!::QueryServiceConfigW(service, configuration, size, bytesNeeded))
        ThrowLastError("QueryServiceConfig");
}

void ChangeServiceConfig(SC_HANDLE service, DWORD serviceType, DWORD startType, DWORD errorControl,
                         const wchar_t* executablePath, const wchar_t* loadOrderGroup, DWORD* tag,
                         const wchar_t* dependencies, const wchar_t* account, const wchar_t* password,
                         const wchar_t* displayName)
{
    // SERVICE_NO_CHANGE for the three numbers and null for the pointers leave the current setting
    // as it is.
    if (!::ChangeServiceConfigW(service, serviceType, startType, errorControl, executablePath, loadOrderGroup, tag,
                                dependencies, account, password, displayName))
        ThrowLastError("ChangeServiceConfig");
}

void CloseServiceHandle(SC_HANDLE handle)
{
    if (!::CloseServiceHandle(handle))
        ThrowLastError("CloseServiceHandle");
}

void StartServiceCtrlDispatcher(const SERVICE_TABLE_ENTRYW* table)
{
    // The calling thread serves control requests until the call returns. The table must end with
    // an entry of nulls, and the call fails in a process that the service control manager did not
    // start.
    if (!::StartServiceCtrlDispatcherW(table))
        ThrowLastError("StartServiceCtrlDispatcher");
}

} // namespace win32
} // namespace tnfoundation
