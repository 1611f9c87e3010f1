/*
 * Turns failures of the system's event calls into exceptions, so a handle returned here is never
 * null. The caller must close it.
 */
#include "foundation/win32/Events.h"

#include "foundation/win32/LastError.h"

namespace tnfoundation {
namespace win32 {

HANDLE CreateEvent(BOOL manualReset, BOOL initialState, SECURITY_ATTRIBUTES* security, const wchar_t* name)
{
    // The security attributes come first in the system's call but third in the wrapper. If the
    // name exists, that event is opened and both BOOL arguments are ignored.
    const HANDLE event = ::CreateEventW(security, manualReset, initialState, name);
    if (event == nullptr)
        ThrowLastError("CreateEvent");
    return event;
}

HANDLE OpenEvent(DWORD access, BOOL inherit, const wchar_t* name)
{
    const HANDLE event = ::OpenEventW(access, inherit, name);
    if (event == nullptr)
        ThrowLastError("OpenEvent");
    return event;
}

void SetEvent(HANDLE event)
{
    if (!::SetEvent(event))
        ThrowLastError("SetEvent");
}

void ResetEvent(HANDLE event)
{
    if (!::ResetEvent(event))
        ThrowLastError("ResetEvent");
}

void PulseEvent(HANDLE event)
{
    if (!::PulseEvent(event))
        ThrowLastError("PulseEvent");
}

} // namespace win32
} // namespace tnfoundation
