/*
 * Creates a semaphore, or opens the existing one of that name, in which case both counts are
 * ignored and no error is raised.
 */
#include "foundation/win32/Semaphores.h"

#include "foundation/win32/LastError.h"

namespace tnfoundation {
namespace win32 {

HANDLE CreateSemaphore(LONG initialCount, LONG maximumCount, SECURITY_ATTRIBUTES* security, const wchar_t* name)
{
    const HANDLE semaphore = ::CreateSemaphoreW(security, initialCount, maximumCount, name);
    if (semaphore == nullptr)
        ThrowLastError("CreateSemaphore");
    return semaphore;
}

} // namespace win32
} // namespace tnfoundation
