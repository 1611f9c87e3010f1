/*
 * Creates, opens and releases mutexes, throwing on failure. Waiting is left to the caller, and the
 * thread that owns a mutex must be the one to release it.
 */
#include "foundation/win32/Mutexes.h"

#include "foundation/win32/LastError.h"

namespace tnfoundation {
namespace win32 {

HANDLE CreateMutex(BOOL initialOwner, SECURITY_ATTRIBUTES* security, const wchar_t* name)
{
    // If the name exists, this opens that mutex and ignores initialOwner; the call still succeeds.
    const HANDLE mutex = ::CreateMutexW(security, initialOwner, name);
    if (mutex == nullptr)
        ThrowLastError("CreateMutex");
    return mutex;
}

HANDLE OpenMutex(DWORD access, BOOL inherit, const wchar_t* name)
{
    const HANDLE mutex = ::OpenMutexW(access, inherit, name);
    if (mutex == nullptr)
        ThrowLastError("OpenMutex");
    return mutex;
}

void ReleaseMutex(HANDLE mutex)
{
    if (!::ReleaseMutex(mutex))
        ThrowLastError("ReleaseMutex");
}

} // namespace win32
} // namespace tnfoundation
