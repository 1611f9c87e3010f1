/*
 * Calls the registry functions and turns the status they return into exceptions. Most wrappers
 * pass that status straight to CheckStatus, which builds the key's printable name only on failure;
 * the notification wrappers share NotifyChange, whose error names the call alone. RegEnumValue
 * sorts its status itself, because one of the codes marks the normal end of a loop.
 */
#include "foundation/win32/Registry.h"

#include <cstdint>

#include "foundation/data/ITNString.h"
#include "foundation/impl/TNLiteralCache.h"
#include "foundation/impl/TNASCIIWrapper.h"
#include "foundation/system/Win32Domain.h"
#include "foundation/win32/ShellLibrary.h"

namespace tnfoundation {
namespace win32 {

using data::ITNString;

namespace {

// Throws for a status other than ERROR_SUCCESS; the format takes the key's
// name and then text.
void CheckStatus(LONG status, const char* format, HKEY key, const wchar_t* text)
{
    // Registry calls return their error code and do not report it through GetLastError, so the
    // status is handed on explicitly.
    if (status != ERROR_SUCCESS)
        system::ThrowWin32ErrorF(static_cast<int32_t>(status), format, RegistryKeyName(key), text);
}

void NotifyChange(HKEY key, BOOL watchSubtree, DWORD filter, HANDLE event, BOOL asynchronous)
{
    const LONG status = ::RegNotifyChangeKeyValue(key, watchSubtree, filter, event, asynchronous);
    if (status != ERROR_SUCCESS)
        system::ThrowWin32CallError("RegNotifyChangeKeyValue", static_cast<int32_t>(status));
}

} // namespace

// Compares handle values only and asks the system nothing, so it also works for a key whose own
// call has just failed.
ITNString* RegistryKeyName(HKEY key)
{
    if (key == HKEY_LOCAL_MACHINE)
        return impl::TNLiteralCache::Add("HKLM", 4);
    if (key == HKEY_CLASSES_ROOT)
        return impl::TNLiteralCache::Add("HKCR", 4);
    if (key == HKEY_CURRENT_USER)
        return impl::TNLiteralCache::Add("HKCU", 4);
    if (key == HKEY_USERS)
        return impl::TNLiteralCache::Add("HKU", 3);
    // In a 64-bit process HKEY_CURRENT_CONFIG is 0xFFFFFFFF80000005; the cast keeps the low half,
    // which gives "<RegKey 0x80000005>".
    return ITNString::Format("<RegKey 0x%x>", static_cast<unsigned>(reinterpret_cast<uintptr_t>(key)));
}

HKEY RegCreateKeyEx(HKEY key, const wchar_t* subkey, REGSAM access, DWORD options, SECURITY_ATTRIBUTES* security)
{
    HKEY created = nullptr;
    // The last null drops the disposition, so the caller cannot tell a new key from one that
    // existed already.
    CheckStatus(::RegCreateKeyExW(key, subkey, 0, nullptr, options, access, security, &created, nullptr),
                "RegCreateKeyEx('%@/%S') failed", key, subkey);
    return created;
}

HKEY RegOpenKeyEx(HKEY key, const wchar_t* subkey, REGSAM access)
{
    HKEY opened = nullptr;
    CheckStatus(::RegOpenKeyExW(key, subkey, 0, access, &opened), "RegOpenKeyExW('%@/%S') failed", key, subkey);
    return opened;
}

void RegQueryValueEx(HKEY key, const wchar_t* valueName, DWORD* type, BYTE* data, DWORD* size)
{
    // *size counts bytes, going in as the capacity of data and coming out as the size of the
    // value. With data null the call succeeds and reports only the size; with a buffer too small
    // it throws, *size then holding the count needed.
    CheckStatus(::RegQueryValueExW(key, valueName, nullptr, type, data, size), "RegQueryValueEx(%@, '%S') failed",
                key, valueName);
}

void RegSetValueEx(HKEY key, const wchar_t* valueName, DWORD type, const BYTE* data, DWORD size)
{
    // size is in bytes and for string types includes the terminator: L"ab" takes 6.
    CheckStatus(::RegSetValueExW(key, valueName, 0, type, data, size), "RegSetValueEx(%@, '%S') failed", key,
                valueName);
}

void RegDeleteValue(HKEY key, const wchar_t* valueName)
{
    CheckStatus(::RegDeleteValueW(key, valueName), "RegDeleteValue(%@, '%S') failed", key, valueName);
}

void RegDeleteKey(HKEY key, const wchar_t* subkey)
{
    CheckStatus(::RegDeleteKeyW(key, subkey), "RegDeleteKey(%@, '%S') failed", key, subkey);
}

bool RegEnumValue(HKEY key, DWORD index, wchar_t* name, DWORD* nameLength, DWORD* type, BYTE* data,
                  DWORD* dataSize)
{
    // *nameLength is in characters, with room for the terminator on entry but without it on
    // return, so a loop must reset it, and *dataSize, before each call.
    const LONG status = ::RegEnumValueW(key, index, name, nameLength, nullptr, type, data, dataSize);
    if (status == ERROR_NO_MORE_ITEMS)
        return false;
    // A buffer that is too small ends up here as an exception, so false can only mean that the
    // index is past the last value.
    if (status != ERROR_SUCCESS)
        system::ThrowWin32ErrorF(static_cast<int32_t>(status), "RegEnumValue(%@, <%d>) failed", RegistryKeyName(key),
                                 static_cast<int>(index));
    return true;
}

void RegNotifyChangeKeyValue(HKEY key, BOOL watchSubtree, DWORD filter)
{
    // Without an event and with asynchronous FALSE, the system call itself blocks this thread
    // until a change.
    NotifyChange(key, watchSubtree, filter, nullptr, FALSE);
}

void RegNotifyChangeKeyValue(HKEY key, BOOL watchSubtree, DWORD filter, HANDLE event)
{
    // One call reports one change; to go on watching, the caller must register again after the
    // event is signalled.
    NotifyChange(key, watchSubtree, filter, event, TRUE);
}

void SHDeleteEmptyKey(HKEY key, const wchar_t* subkey)
{
    // A failure to load the library or find the function throws from this expression, before the
    // key is touched.
    const DWORD status = TN_SHELL_FUNCTION(Shlwapi, SHDeleteEmptyKeyW)(key, subkey);
    CheckStatus(static_cast<LONG>(status), "SHDeleteEmptyKey(%@, '%S') failed", key, subkey);
}

} // namespace win32
} // namespace tnfoundation
