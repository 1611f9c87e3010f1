/*
 * Walks the entries that match a pattern: FindFirstFile opens the search with the first entry,
 * FindNextFile gives the later ones until it answers false, and FindClose must end the search.
 */
#include "foundation/win32/Find.h"

#include "foundation/win32/LastError.h"

namespace tnfoundation {
namespace win32 {

HANDLE FindFirstFile(const wchar_t* pattern, WIN32_FIND_DATAW* data)
{
    const HANDLE search = ::FindFirstFileW(pattern, data);
    if (search == INVALID_HANDLE_VALUE)
        ThrowLastErrorF("FindFirstFileW('%S') failed", pattern);
    return search;
}

bool FindNextFile(HANDLE search, WIN32_FIND_DATAW* data)
{
    if (::FindNextFileW(search, data))
        return true;
    // Running out of entries arrives as a failed call; only its code separates it from a real
    // error.
    if (::GetLastError() == ERROR_NO_MORE_FILES)
        return false;
    ThrowLastError("FindNextFile");
}

void FindClose(HANDLE search)
{
    if (!::FindClose(search))
        ThrowLastError("FindClose");
}

} // namespace win32
} // namespace tnfoundation
