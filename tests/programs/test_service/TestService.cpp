// A service for the service tests, named by its first command-line argument.
// It runs until it is told to stop; when started with arguments, it first
// writes them (after its name), one per line in UTF-16, into the file that
// the first of them names.
#include <windows.h>

#include <string>

#include "foundation/win32/Services.h"

namespace {

std::wstring gName;
SERVICE_STATUS_HANDLE gStatus = nullptr;
HANDLE gStop = nullptr;

void Report(DWORD state)
{
    SERVICE_STATUS status = {};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
    ::SetServiceStatus(gStatus, &status);
}

DWORD WINAPI Control(DWORD control, DWORD, void*, void*)
{
    if (control == SERVICE_CONTROL_STOP) {
        Report(SERVICE_STOP_PENDING);
        ::SetEvent(gStop);
    }
    return NO_ERROR;
}

void RecordArguments(DWORD count, wchar_t** arguments)
{
    if (count < 2)
        return;
    std::wstring text;
    for (DWORD i = 1; i < count; ++i)
        text += std::wstring(arguments[i]) + L"\n";
    const HANDLE file = ::CreateFileW(arguments[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
    ::CloseHandle(file);
}

void WINAPI ServiceMain(DWORD count, wchar_t** arguments)
{
    gStatus = ::RegisterServiceCtrlHandlerExW(gName.c_str(), Control, nullptr);
    if (gStatus == nullptr)
        return;
    RecordArguments(count, arguments);
    Report(SERVICE_RUNNING);
    ::WaitForSingleObject(gStop, INFINITE);
    Report(SERVICE_STOPPED);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    gName = argv[1];
    gStop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (gStop == nullptr)
        return 1;
    SERVICE_TABLE_ENTRYW table[] = {{&gName[0], ServiceMain}, {nullptr, nullptr}};
    try {
        tnfoundation::win32::StartServiceCtrlDispatcher(table);
    } catch (...) {
        return 1;
    }
    return 0;
}
