#pragma once

#include <windows.h>
#include <accctrl.h>

namespace tnfoundation {
namespace win32 {

// Adds an entry that allows the access mask to the Everyone group to the
// object's access list. The caller must have an autorelease pool in place:
// the memory of the security calls is freed when it drains.
void GrantEveryoneAccess(HANDLE handle, SE_OBJECT_TYPE objectType, DWORD accessMask);

} // namespace win32
} // namespace tnfoundation
