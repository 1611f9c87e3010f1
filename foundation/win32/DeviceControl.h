#pragma once

#include <windows.h>

namespace tnfoundation {
namespace win32 {

// Wrappers of DeviceIoControl that throw a Win32-domain error naming the
// control code when it fails; each gives back the count of bytes returned.

DWORD DeviceIoControl(HANDLE device, DWORD controlCode, void* inBuffer, DWORD inSize, void* outBuffer,
                      DWORD outSize, OVERLAPPED* overlapped);
// No input.
DWORD DeviceIoControlOutput(HANDLE device, DWORD controlCode, void* outBuffer, DWORD outSize,
                            OVERLAPPED* overlapped);
// No output.
void DeviceIoControlInput(HANDLE device, DWORD controlCode, void* inBuffer, DWORD inSize, OVERLAPPED* overlapped);

} // namespace win32
} // namespace tnfoundation
