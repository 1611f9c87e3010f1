#pragma once

// The registry's names are macros for their UTF-16 forms (RegOpenKeyEx ->
// RegOpenKeyExW, SHDeleteEmptyKey -> SHDeleteEmptyKeyW): every file that sees
// these wrappers must see the same names.
#include <windows.h>
#include <shlwapi.h>

namespace tnfoundation {
namespace data { class ITNString; }

namespace win32 {

// Wrappers of the registry calls that throw a Win32-domain error when the
// returned status is not ERROR_SUCCESS, with that status as the code and the
// key's printable name in the message; ERROR_MORE_DATA is a failure too.
// Their failures need an autorelease pool for the key's name.

// "HKLM", "HKCR", "HKCU" or "HKU" for the root keys, else an autoreleased
// "<RegKey 0x...>" with the low 32 bits of the handle value.
data::ITNString* RegistryKeyName(HKEY key);

// The new or opened key; the caller closes it.
HKEY RegCreateKeyEx(HKEY key, const wchar_t* subkey, REGSAM access, DWORD options, SECURITY_ATTRIBUTES* security);
HKEY RegOpenKeyEx(HKEY key, const wchar_t* subkey, REGSAM access);
void RegQueryValueEx(HKEY key, const wchar_t* valueName, DWORD* type, BYTE* data, DWORD* size);
void RegSetValueEx(HKEY key, const wchar_t* valueName, DWORD type, const BYTE* data, DWORD size);
void RegDeleteValue(HKEY key, const wchar_t* valueName);
// The subkey must have no subkeys of its own.
void RegDeleteKey(HKEY key, const wchar_t* subkey);
// True for the value at index, false past the last one.
bool RegEnumValue(HKEY key, DWORD index, wchar_t* name, DWORD* nameLength, DWORD* type, BYTE* data,
                  DWORD* dataSize);
// Returns when the key changes.
void RegNotifyChangeKeyValue(HKEY key, BOOL watchSubtree, DWORD filter);
// Returns at once; the event is signalled when the key changes.
void RegNotifyChangeKeyValue(HKEY key, BOOL watchSubtree, DWORD filter, HANDLE event);
// Deletes the subkey when it has no subkeys; "shlwapi.dll" is loaded on first use.
void SHDeleteEmptyKey(HKEY key, const wchar_t* subkey);

} // namespace win32
} // namespace tnfoundation
