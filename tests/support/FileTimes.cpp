/*
 * Sets the last-write time of a file or folder through a briefly opened handle.
 */
#include "support/FileTimes.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "foundation/io/FileHandleHolder.h"

namespace tnfoundation {
namespace testing {

void SetWriteTime(const std::wstring& path, uint64_t fileTime)
{
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
    const io::FileHandleHolder handle(::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_NE(INVALID_HANDLE_VALUE, handle.Get()) << ::GetLastError();
    FILETIME time;
    // kFileTimeOf1970, 0x019DB1DED53E8000, splits into low 0xD53E8000 and high 0x019DB1DE.
    time.dwLowDateTime = static_cast<DWORD>(fileTime);
    time.dwHighDateTime = static_cast<DWORD>(fileTime >> 32);
    // The null arguments leave creation and access time unchanged.
    EXPECT_TRUE(::SetFileTime(handle.Get(), nullptr, nullptr, &time)) << ::GetLastError();
}

} // namespace testing
} // namespace tnfoundation
