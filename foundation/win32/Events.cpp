#include "foundation/win32/Events.h"

#include "foundation/win32/LastError.h"

namespace tnfoundation {
namespace win32 {

HANDLE CreateEvent(BOOL manualReset, BOOL initialState, SECURITY_ATTRIBUTES* security, const wchar_t* name)
{
    const HANDLE event = ::CreateEventW(security, manualReset, initialState, name);
    if (event == nullptr)
        ThrowLastError("CreateEvent");
    return event;
}

} // namespace win32
} // namespace tnfoundation
