#pragma once

#include <windows.h>

namespace tnfoundation {
namespace win32 {

// TLS_OUT_OF_INDEXES: Win32 error "TlsAlloc".
DWORD TlsAlloc();
// A stored null reads as success; null with a last error: "TlsGetValue".
LPVOID TlsGetValue(DWORD index);
void TlsSetValue(DWORD index, LPVOID value);

} // namespace win32
} // namespace tnfoundation
