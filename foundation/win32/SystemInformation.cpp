/*
 * Asks the system for names, memory figures and its version. The first three functions turn a
 * failed call into a thrown last error, while the two version tests share one helper that answers
 * false instead.
 */
#include "foundation/win32/SystemInformation.h"

#include <initializer_list>

#include "foundation/win32/LastError.h"

namespace tnfoundation {
namespace win32 {

void GetComputerName(wchar_t* buffer, DWORD* size)
{
    if (!::GetComputerNameW(buffer, size))
        ThrowLastError("GetComputerName");
}

void GetUserName(wchar_t* buffer, DWORD* size)
{
    if (!::GetUserNameW(buffer, size))
        ThrowLastError("GetUserName");
}

MEMORYSTATUSEX* GlobalMemoryStatusEx(MEMORYSTATUSEX* status)
{
    *status = MEMORYSTATUSEX{};
    // The system call reads this length to recognise the record, so it must be set after the
    // clearing and before the call.
    status->dwLength = sizeof(MEMORYSTATUSEX);
    if (!::GlobalMemoryStatusEx(status))
        ThrowLastError("GlobalMemoryStatusEx");
    return status;
}

namespace {

// Whether the system's version is at least 6.0 with service pack 0 in the
// parts the mask names, each compared with VER_GREATER_EQUAL.
bool IsVersion6OrLater(DWORD typeMask) noexcept
{
    OSVERSIONINFOEXW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    version.dwMajorVersion = 6;
    DWORDLONG conditions = 0;
    // A part outside the mask gets no condition. With all three named, 5.1 with service pack 3
    // still fails, because the major version decides first.
    for (const DWORD part : {VER_MAJORVERSION, VER_MINORVERSION, VER_SERVICEPACKMAJOR}) {
        if ((typeMask & part) != 0)
            conditions = ::VerSetConditionMask(conditions, part, VER_GREATER_EQUAL);
    }
    return ::VerifyVersionInfoW(&version, typeMask, conditions) != 0;
}

} // namespace

bool IsVistaOrLater() noexcept
{
    return IsVersion6OrLater(VER_MAJORVERSION);
}

bool IsVistaOrGreater() noexcept
{
    return IsVersion6OrLater(VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR);
}

} // namespace win32
} // namespace tnfoundation
