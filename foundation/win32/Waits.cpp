/*
 * Runs the system's waits and throws the last error when one fails.
 */
#include "foundation/win32/Waits.h"

#include "foundation/win32/LastError.h"

namespace tnfoundation {
namespace win32 {

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    const DWORD result = ::WaitForSingleObject(handle, milliseconds);
    if (result == WAIT_FAILED)
        ThrowLastError("WaitForSingleObject");
    return result;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    const DWORD result = ::WaitForMultipleObjects(count, handles, waitAll, milliseconds);
    if (result == WAIT_FAILED)
        ThrowLastError("WaitForMultipleObjects");
    // With waitAll false the result also tells which handle ended the wait: WAIT_OBJECT_0 + 2
    // stands for the third.
    return result;
}

} // namespace win32
} // namespace tnfoundation
