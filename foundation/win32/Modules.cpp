/*
 * Loads modules, finds their procedures and paths, and throws on failure. A handle from
 * LoadLibraryEx holds a reference that one FreeLibrary gives back.
 */
#include "foundation/win32/Modules.h"

#include "foundation/win32/LastError.h"

namespace tnfoundation {
namespace win32 {

HMODULE LoadLibraryEx(const wchar_t* path, DWORD flags)
{
    const HMODULE module = ::LoadLibraryExW(path, nullptr, flags);
    if (module == nullptr)
        ThrowLastErrorF("LoadLibraryEx('%S', %x) failed", path, static_cast<unsigned>(flags));
    return module;
}

FARPROC GetProcAddress(HMODULE module, const char* procedureName)
{
    const FARPROC address = ::GetProcAddress(module, procedureName);
    if (address == nullptr)
        ThrowLastErrorF("GetProcAddress('%s') failed", procedureName);
    return address;
}

void FreeLibrary(HMODULE module)
{
    if (!::FreeLibrary(module))
        ThrowLastError("FreeLibrary");
}

DWORD GetModuleFileName(HMODULE module, wchar_t* buffer, DWORD size)
{
    const DWORD length = ::GetModuleFileNameW(module, buffer, size);
    // Only 0 throws. A path of 30 characters in a buffer of 10 gives 10, so a result equal to size
    // means a cut path.
    if (length == 0)
        ThrowLastError("GetModuleFileName");
    return length;
}

// Adds a reference to the module unless flags hold GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT.
// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, name is an address in the module, not text.
HMODULE GetModuleHandleEx(DWORD flags, const wchar_t* name)
{
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(flags, name, &module))
        ThrowLastError("GetModuleHandleExW");
    return module;
}

void SetDllDirectory(const wchar_t* path)
{
    if (!::SetDllDirectoryW(path))
        ThrowLastErrorF("SetDllDirectory('%S') failed", path);
}

} // namespace win32
} // namespace tnfoundation
