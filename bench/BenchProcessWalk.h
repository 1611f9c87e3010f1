// One Toolhelp snapshot of the processes, walked in plain Win32.
#pragma once

#include <windows.h>
#include <tlhelp32.h>

#include <string>

#include "BenchHandles.h"

namespace bench {

// The id of the first process of a fresh snapshot that match accepts, 0 for
// none; the snapshot is closed.
template <class Match>
DWORD FirstProcess(Match match)
{
    const Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return 0;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry)) {
        if (match(entry))
            return entry.th32ProcessID;
    }
    return 0;
}

// The floor of IsAppRunningByName: the walk comparing each executable's file
// name with the one given.
inline DWORD FirstProcessNamed(const std::wstring& fileName)
{
    return FirstProcess([&fileName](const PROCESSENTRY32W& entry) { return fileName == entry.szExeFile; });
}

}  // namespace bench
