/*
 * Writes a complete test file and reports failures to the running test.
 */
#include "support/FileBytes.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace tnfoundation {
namespace testing {

void WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed ASSERT returns from this function only; the calling test goes on.
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << ::GetLastError();
    DWORD written = 0;
    // EXPECT, unlike ASSERT, still lets control reach CloseHandle.
    EXPECT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    EXPECT_EQ(bytes.size(), written);
    ::CloseHandle(file);
}

} // namespace testing
} // namespace tnfoundation
