/*
 * Sends control codes to a device through one throwing wrapper. The input-only and output-only
 * forms go through it too, so the failure check and the error text sit in one place.
 */
#include "foundation/win32/DeviceControl.h"

#include "foundation/win32/LastError.h"

namespace tnfoundation {
namespace win32 {

DWORD DeviceIoControl(HANDLE device, DWORD controlCode, void* inBuffer, DWORD inSize, void* outBuffer,
                      DWORD outSize, OVERLAPPED* overlapped)
{
    DWORD returned = 0;
    if (!::DeviceIoControl(device, controlCode, inBuffer, inSize, outBuffer, outSize, &returned, overlapped))
        ThrowLastErrorF("DeviceIoControl(ioCtlCode = %x) failed", controlCode);
    return returned;
}

DWORD DeviceIoControlOutput(HANDLE device, DWORD controlCode, void* outBuffer, DWORD outSize,
                            OVERLAPPED* overlapped)
{
    // The unqualified name finds this namespace's wrapper, not the system's call, so a failure
    // throws from here as well.
    return DeviceIoControl(device, controlCode, nullptr, 0, outBuffer, outSize, overlapped);
}

void DeviceIoControlInput(HANDLE device, DWORD controlCode, void* inBuffer, DWORD inSize, OVERLAPPED* overlapped)
{
    DeviceIoControl(device, controlCode, inBuffer, inSize, nullptr, 0, overlapped);
}

} // namespace win32
} // namespace tnfoundation
