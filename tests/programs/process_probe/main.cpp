// A process for lookups to find: process_probe <id file> <event name> [restricted]
// writes its process id into the id file, optionally leaves its own DACL
// only the rights that limited queries need, sets the event "<event name>-ready"
// and runs until "<event name>-exit" is set (0) or a minute has passed (2).
// 1 for any failure on the way.
#include <windows.h>
#include <aclapi.h>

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
    int result = 1;
    if (ready && exit && ::SetEvent(ready))
        result = ::WaitForSingleObject(exit, 60000) == WAIT_OBJECT_0 ? 0 : 2;
    if (ready)
        ::CloseHandle(ready);
    if (exit)
        ::CloseHandle(exit);
    return result;
}
