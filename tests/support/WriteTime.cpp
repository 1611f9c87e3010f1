/*
 * Sets and reads last-write times as single 64-bit numbers, splitting them into the two 32-bit
 * halves of a FILETIME and joining them again.
 */
#include "support/WriteTime.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace tnfoundation {
namespace testing {

void SetWriteTime(const std::wstring& path, uint64_t fileTime)
{
    // Folders open only with backup semantics.
    const HANDLE handle = ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle) << ::GetLastError();
    FILETIME time;
    // The cast keeps the low 32 bits: 0x200000001 gives low 1 and high 2.
    time.dwLowDateTime = static_cast<DWORD>(fileTime);
    time.dwHighDateTime = static_cast<DWORD>(fileTime >> 32);
    // The null pointers leave the creation and access times unchanged.
    EXPECT_TRUE(::SetFileTime(handle, nullptr, nullptr, &time)) << ::GetLastError();
    ::CloseHandle(handle);
}

uint64_t WriteTime(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    // Widening comes before the shift, since a 32-bit value can't be shifted by 32.
    return (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

} // namespace testing
} // namespace tnfoundation
