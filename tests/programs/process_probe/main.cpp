// A process for lookups to find: process_probe <id file> <event name> [restricted]
// writes its process id into the id file, optionally leaves its own DACL
// only the rights that limited queries need, sets the event "<event name>-ready"
// and runs until "<event name>-exit" is set (0) or the process that started it
// has ended (2): a fixed lifetime would end it under a test that runs long on
// a busy machine. Where the starter cannot be waited for, a minute (2).
// 1 for any failure on the way.
#include <windows.h>
#include <aclapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr DWORD kRestrictedAccess = PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE;

// What other users' and elevated processes look like to an ordinary one:
// everyone gets limited queries and waits, nothing more.
bool RestrictOwnAccess()
{
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof(sid);
    if (!::CreateWellKnownSid(WinWorldSid, nullptr, sid, &sidSize))
        return false;
    BYTE aclBuffer[256];
    auto* acl = reinterpret_cast<ACL*>(aclBuffer);
    if (!::InitializeAcl(acl, sizeof(aclBuffer), ACL_REVISION) ||
        !::AddAccessAllowedAce(acl, ACL_REVISION, kRestrictedAccess, sid))
        return false;
    return ::SetSecurityInfo(::GetCurrentProcess(), SE_KERNEL_OBJECT,
                             DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, acl,
                             nullptr) == ERROR_SUCCESS;
}

bool WriteOwnId(const wchar_t* path)
{
    FILE* file = _wfopen(path, L"wb");
    if (!file)
        return false;
    const bool written = std::fprintf(file, "%lu\n", ::GetCurrentProcessId()) > 0;
    return std::fclose(file) == 0 && written;
}

// The process that started this one, for waiting; null when it is gone or
// cannot be opened.
HANDLE OpenStarter()
{
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return nullptr;
    DWORD starter = 0;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == ::GetCurrentProcessId()) {
            starter = entry.th32ParentProcessID;
            break;
        }
    }
    ::CloseHandle(snapshot);
    return starter ? ::OpenProcess(SYNCHRONIZE, FALSE, starter) : nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3 || argc > 4)
        return 1;
    if (argc == 4 && (std::wcscmp(argv[3], L"restricted") != 0 || !RestrictOwnAccess()))
        return 1;
    if (!WriteOwnId(argv[1]))
        return 1;
    const std::wstring base = argv[2];
    const HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, (base + L"-ready").c_str());
    const HANDLE exit = ::OpenEventW(SYNCHRONIZE, FALSE, (base + L"-exit").c_str());
    const HANDLE starter = OpenStarter();
    int result = 1;
    if (ready && exit && ::SetEvent(ready)) {
        const HANDLE either[] = {exit, starter};
        result = ::WaitForMultipleObjects(starter ? 2 : 1, either, FALSE, starter ? INFINITE : 60000) == WAIT_OBJECT_0
                     ? 0
                     : 2;
    }
    if (starter)
        ::CloseHandle(starter);
    if (ready)
        ::CloseHandle(ready);
    if (exit)
        ::CloseHandle(exit);
    return result;
}
