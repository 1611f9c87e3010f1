/*
 * Creates file mappings and maps views of them, throwing on failure. A view keeps its mapping
 * alive, so the mapping handle may be closed before the view is unmapped.
 */
#include "foundation/win32/FileMapping.h"

#include "foundation/win32/LastError.h"

namespace tnfoundation {
namespace win32 {

// The size is split into 32-bit halves: 5 GiB (0x140000000) is high 1, low 0x40000000. Both 0 take
// the file's current size.
HANDLE CreateFileMapping(HANDLE file, SECURITY_ATTRIBUTES* security, DWORD protection, DWORD maximumSizeHigh,
                         DWORD maximumSizeLow, const wchar_t* name)
{
    const HANDLE mapping =
        ::CreateFileMappingW(file, security, protection, maximumSizeHigh, maximumSizeLow, name);
    if (mapping == nullptr)
        ThrowLastError("CreateFileMapping");
    return mapping;
}

void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T count)
{
    void* const view = ::MapViewOfFile(mapping, access, offsetHigh, offsetLow, count);
    if (view == nullptr)
        ThrowLastError("MapViewOfFile");
    return view;
}

void UnmapViewOfFile(const void* view)
{
    if (!::UnmapViewOfFile(view))
        ThrowLastError("UnmapViewOfFile");
}

} // namespace win32
} // namespace tnfoundation
