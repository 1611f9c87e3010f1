#pragma once

// ConvertStringSecurityDescriptorToSecurityDescriptor is a macro for its
// UTF-16 form: every file that sees this wrapper must see <sddl.h> the same way.
#include <windows.h>
#include <sddl.h>

namespace tnfoundation {
namespace win32 {

// The descriptor that the text in the string format describes (revision 1),
// valid until the calling thread's current autorelease pool drains; throws a
// Win32-domain error with the text when it does not convert.
PSECURITY_DESCRIPTOR ConvertStringSecurityDescriptorToSecurityDescriptor(const wchar_t* sddl);

} // namespace win32
} // namespace tnfoundation
