/*
 * Runs the service control manager wrappers against a real service, which the fixture names
 * uniquely and removes again when a test ends. Tests create the service through the fixture's
 * manager handle, then configure, start, control or delete it, and compare failures by code and by
 * message. Starting and stopping are asynchronous, so a test waits for a settled state before it
 * relies on one. The manager must grant full access, or the fixture cannot be built.
 */
#include "foundation/win32/Services.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "foundation/win32/ServiceHandleHolder.h"
#include "support/ExpectSysError.h"
#include "support/PoolTest.h"
#include "support/TemporaryFolder.h"
#include "support/TestPaths.h"
#include "support/ThrownException.h"
#include "support/UTF8Text.h"

namespace tnfoundation {
namespace win32 {
namespace {

using testing::ExpectSysError;
using testing::WideToUTF8;

// A service handle is a pointer into the system's records, which Wine
// follows: only null is safe to pass as a bad one.
const SC_HANDLE kBadService = nullptr;

// The service's state once it is no longer pending, or after 20 seconds.
DWORD SettledState(SC_HANDLE service)
{
    SERVICE_STATUS status = {};
    // 2000 rounds of at least 10 ms give the 20 seconds. After that the last state seen is
    // returned, pending or not, and the caller's comparison fails.
    for (int i = 0; i < 2000; ++i) {
        // Zero is no service state, as SERVICE_STOPPED is 1, so a failed query cannot be taken for
        // a settled service.
        if (!::QueryServiceStatus(service, &status))
            return 0;
        if (status.dwCurrentState == SERVICE_RUNNING || status.dwCurrentState == SERVICE_STOPPED)
            break;
        ::Sleep(10);
    }
    return status.dwCurrentState;
}

// A service of this test alone, made from the test service program; stopped
// and deleted when the test ends, whatever it did.
class ServicesTest : public testing::PoolTest {
protected:
    // The process id, the tick count and the counter together keep names apart between runs and
    // between tests of one run. The command line quotes the program's path, which may hold spaces,
    // and passes the service name as its argument.
    ServicesTest()
        : name_(L"TarnelTestService" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(::GetTickCount64()) + L"-" + std::to_wstring(++counter_)),
          command_(L"\"" + testing::BesideTestProgram(L"programs\\test_service.exe") + L"\" " + name_),
          manager_(win32::OpenSCManager(SC_MANAGER_ALL_ACCESS, nullptr, nullptr))
    {
    }

    ~ServicesTest() override
    {
        // Opened by name, since a test may have closed its own handles or deleted the service. If
        // nothing opens there is nothing to clean up.
        const SC_HANDLE service = ::OpenServiceW(manager_.Get(), name_.c_str(), SERVICE_ALL_ACCESS);
        if (service == nullptr)
            return;
        // The results are ignored here: the stop fails harmlessly when the service is not running.
        SERVICE_STATUS status;
        ::ControlService(service, SERVICE_CONTROL_STOP, &status);
        // Waits for the service to stop, because deletion merely marks it: the record goes once
        // the service has stopped and its last handle is closed.
        SettledState(service);
        ::DeleteService(service);
        ::CloseServiceHandle(service);
    }

    // The caller owns the returned handle. The service is started on demand, so creating it runs
    // nothing.
    SC_HANDLE Create(const wchar_t* displayName)
    {
        return win32::CreateService(manager_.Get(), name_.c_str(), displayName, SERVICE_ALL_ACCESS,
                                    SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                    command_.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    // Wine reuses process ids from one run to the next, and a run that
    // ended early leaves its service behind.
    static std::atomic<int> counter_;
    // Members are initialised in the order of declaration: name_ must stay before command_, which
    // is built from it.
    const std::wstring name_;
    const std::wstring command_;
    ServiceHandleHolder manager_;
};

// Atomic and shared by the whole fixture class; the constructor increments before use, so the
// first test gets 1.
std::atomic<int> ServicesTest::counter_{0};

TEST_F(ServicesTest, ConfigurationIsReadAndChanged)
{
    const ServiceHandleHolder service(Create(L"Tarnel test service"));
    DWORD needed = 0;
    // A null buffer of size 0 is the way to ask for the size: the call fails, but leaves the
    // number of bytes required in needed.
    ExpectSysError<system::TNSysError>([&] { win32::QueryServiceConfig(service.Get(), nullptr, 0, &needed); },
                                       ERROR_INSUFFICIENT_BUFFER, "QueryServiceConfig() failed");
    // More than the bare structure, because the strings it points to are stored behind it in the
    // same buffer. The pointers are therefore valid only as long as the buffer is.
    ASSERT_GT(needed, sizeof(QUERY_SERVICE_CONFIGW));
    std::vector<BYTE> buffer(needed);
    auto* const configuration = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    win32::QueryServiceConfig(service.Get(), configuration, needed, &needed);
    EXPECT_EQ(std::wstring(configuration->lpBinaryPathName), command_);
    EXPECT_EQ(std::wstring(configuration->lpDisplayName), L"Tarnel test service");
    EXPECT_EQ(configuration->dwStartType, static_cast<DWORD>(SERVICE_DEMAND_START));

    // SERVICE_NO_CHANGE and null leave a setting as it is, so this changes the start type and the
    // display name alone.
    win32::ChangeServiceConfig(service.Get(), SERVICE_NO_CHANGE, SERVICE_DISABLED, SERVICE_NO_CHANGE, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr, L"Renamed \u00e9");
    // The size is asked again because the new display name has another length.
    ExpectSysError<system::TNSysError>([&] { win32::QueryServiceConfig(service.Get(), nullptr, 0, &needed); },
                                       ERROR_INSUFFICIENT_BUFFER, "QueryServiceConfig() failed");
    buffer.resize(needed);
    // Taken anew after the resize, which may have moved the buffer and left the earlier pointer
    // dangling.
    auto* const changed = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    win32::QueryServiceConfig(service.Get(), changed, needed, &needed);
    EXPECT_EQ(std::wstring(changed->lpDisplayName), L"Renamed \u00e9");
    EXPECT_EQ(changed->dwStartType, static_cast<DWORD>(SERVICE_DISABLED));
}

// Starting a running service and stopping a stopped one are no failures;
// another control of a stopped service is.
TEST_F(ServicesTest, LifeCycle)
{
    testing::TemporaryFolder folder;
    const std::wstring record = folder.Child(L"arguments.txt");
    // This overload takes the command line right after the display name and leaves out the
    // trailing optional parameters.
    const ServiceHandleHolder service(win32::CreateService(manager_.Get(), name_.c_str(), L"Tarnel test service",
                                                           command_.c_str(), SERVICE_ALL_ACCESS,
                                                           SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                                                           SERVICE_ERROR_NORMAL));
    // The first argument is the path of the file in which the service program records its
    // arguments, one per line, itself included. The second checks that text beyond ASCII arrives
    // intact.
    const wchar_t* arguments[] = {record.c_str(), L"second \u4e2d"};
    EXPECT_TRUE(win32::StartService(service.Get(), 2, arguments));
    // Must come before the file is read: the record is complete only if the program writes it
    // before it reports that it is running.
    ASSERT_EQ(SettledState(service.Get()), static_cast<DWORD>(SERVICE_RUNNING));
    const std::string bytes = folder.ReadFile(L"arguments.txt");
    // The file holds raw wide characters, so the byte count is divided by the size of one to get
    // the length.
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t)),
              record + L"\nsecond \u4e2d\n");
    // The service is already running here, which the wrapper reports as success.
    EXPECT_TRUE(win32::StartService(service.Get(), 0, nullptr));

    SERVICE_STATUS status = {};
    // The wrapper hands back the status pointer it was given.
    EXPECT_EQ(win32::ControlService(&status, service.Get(), SERVICE_CONTROL_INTERROGATE), &status);
    EXPECT_EQ(status.dwCurrentState, static_cast<DWORD>(SERVICE_RUNNING));
    win32::ControlService(&status, service.Get(), SERVICE_CONTROL_STOP);
    // The stop control returns before the service has ended. Without this wait the second stop
    // could meet a service that is still stopping.
    ASSERT_EQ(SettledState(service.Get()), static_cast<DWORD>(SERVICE_STOPPED));
    win32::ControlService(&status, service.Get(), SERVICE_CONTROL_STOP);
    ExpectSysError<system::TNSysError>(
        [&] { win32::ControlService(&status, service.Get(), SERVICE_CONTROL_INTERROGATE); }, ERROR_SERVICE_NOT_ACTIVE,
        "ControlService() failed");

    // A second handle with the DELETE right alone is enough to delete the service.
    const ServiceHandleHolder opened(win32::OpenService(manager_.Get(), name_.c_str(), DELETE));
    win32::DeleteService(opened.Get());
}

TEST_F(ServicesTest, ADeletedServiceIsGoneOnceItsHandlesAreClosed)
{
    ServiceHandleHolder service(Create(L"Tarnel test service"));
    win32::DeleteService(service.Get());
    // The deleted service stays on record while a handle to it is open, so the handle is closed
    // before the name is looked up again.
    service.Close();
    const std::string name = WideToUTF8(name_);
    // The last part of the message is the requested access in hexadecimal without a prefix:
    // SERVICE_ALL_ACCESS is 0xF01FF.
    ExpectSysError<system::TNSysError>([&] { win32::OpenService(manager_.Get(), name_.c_str(), SERVICE_ALL_ACCESS); },
                                       ERROR_SERVICE_DOES_NOT_EXIST, "OpenServiceW(" + name + ", f01ff) failed");
}

TEST_F(ServicesTest, FailuresNameTheCallAndTheService)
{
    const ServiceHandleHolder service(Create(L"Tarnel test service"));
    const std::string name = WideToUTF8(name_);
    // The service exists already, so Create throws and the close is not reached; it would release
    // the handle if a second service were made.
    ExpectSysError<system::TNSysError>([&] { ::CloseServiceHandle(Create(L"again")); }, ERROR_SERVICE_EXISTS,
                                       "CreateServiceW(" + name + ", f01ff) failed");
    // The message gives machine, database and access in that order; SC_MANAGER_CONNECT is 1.
    ExpectSysError<system::TNSysError>(
        [] { win32::OpenSCManager(SC_MANAGER_CONNECT, nullptr, L"NoSuchDatabase"); }, ERROR_INVALID_NAME,
        "OpenSCManager((null), NoSuchDatabase, 1) failed");
    ExpectSysError<system::TNSysError>([] { win32::DeleteService(kBadService); }, ERROR_INVALID_HANDLE,
                                       "DeleteService() failed");
    ExpectSysError<system::TNSysError>([] { win32::StartService(kBadService, 0, nullptr); }, ERROR_INVALID_HANDLE,
                                       "StartService() failed");
    ExpectSysError<system::TNSysError>(
        [] {
            win32::ChangeServiceConfig(kBadService, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE, nullptr,
                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        },
        ERROR_INVALID_HANDLE, "ChangeServiceConfig() failed");
    // Wine leaves the thread's last error as it was: only the message is sure.
    const std::wstring message = testing::ThrownBy([] { win32::CloseServiceHandle(kBadService); }).message;
    EXPECT_EQ(message.rfind(L"CloseServiceHandle() failed <", 0), 0u) << message;
}

TEST_F(ServicesTest, TheDispatcherFailsOutsideAService)
{
    wchar_t name[] = L"NotAService";
    // An entry of two nulls ends the table. The service control manager did not start this
    // process, so connecting to it fails and the empty service function is not run.
    const SERVICE_TABLE_ENTRYW table[] = {{name, [](DWORD, wchar_t**) {}}, {nullptr, nullptr}};
    ExpectSysError<system::TNSysError>([&] { win32::StartServiceCtrlDispatcher(table); },
                                       ERROR_FAILED_SERVICE_CONTROLLER_CONNECT, "StartServiceCtrlDispatcher() failed");
}

} // namespace
} // namespace win32
} // namespace tnfoundation
