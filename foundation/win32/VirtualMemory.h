#pragma once

#include <windows.h>

namespace tnfoundation {
namespace win32 {

// Wrappers that throw a Win32-domain error naming the call when it fails.

// The address; "VirtualAlloc(size = %x) failed".
void* VirtualAlloc(SIZE_T size, void* address, DWORD allocationType, DWORD protection);
void VirtualFree(void* address, SIZE_T size, DWORD freeType);

} // namespace win32
} // namespace tnfoundation
