/*
 * Turns failures of the thread-local slot calls into thrown last errors and passes their results
 * on.
 */
#include "foundation/win32/ThreadLocalStorage.h"

#include "foundation/win32/LastError.h"

namespace tnfoundation {
namespace win32 {

DWORD TlsAlloc()
{
    const DWORD index = ::TlsAlloc();
    if (index == TLS_OUT_OF_INDEXES)
        ThrowLastError("TlsAlloc");
    return index;
}

LPVOID TlsGetValue(DWORD index)
{
    LPVOID value = ::TlsGetValue(index);
    // A successful read sets the last error to ERROR_SUCCESS, which tells a stored null from a
    // failed call.
    if (value == nullptr && ::GetLastError() != ERROR_SUCCESS)
        ThrowLastError("TlsGetValue");
    return value;
}

void TlsSetValue(DWORD index, LPVOID value)
{
    if (!::TlsSetValue(index, value))
        ThrowLastError("TlsSetValue");
}

} // namespace win32
} // namespace tnfoundation
