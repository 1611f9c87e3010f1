#include "foundation/win32/Environment.h"

#include "foundation/win32/LastError.h"

namespace tnfoundation {
namespace win32 {

wchar_t* GetEnvironmentStrings()
{
    wchar_t* const block = ::GetEnvironmentStringsW();
    if (block == nullptr)
        ThrowLastError("GetEnvironmentStrings");
    return block;
}

DWORD GetEnvironmentVariable(const wchar_t* name, wchar_t* buffer, DWORD size)
{
    // An empty value answers 0 without touching the last error: only a code
    // set by this call tells a failure from it.
    ::SetLastError(ERROR_SUCCESS);
    const DWORD length = ::GetEnvironmentVariableW(name, buffer, size);
    if (length == 0 && ::GetLastError() != ERROR_SUCCESS)
        ThrowLastErrorF("GetEnvironmentVariable('%S') failed", name);
    return length;
}

void SetEnvironmentVariable(const wchar_t* name, const wchar_t* value)
{
    if (!::SetEnvironmentVariableW(name, value))
        ThrowLastErrorF("SetEnvironmentVariable('%S', '%S') failed", name, value);
}

} // namespace win32
} // namespace tnfoundation
