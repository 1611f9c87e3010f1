/*
 * Owns a write handle opened with share mode 0 until Close or the destructor. OPEN_ALWAYS keeps
 * existing content, and the move to the end makes writes append to it.
 */
#include "support/HeldFile.h"

#include <gtest/gtest.h>

namespace tnfoundation {
namespace testing {

HeldFile::HeldFile(const std::wstring& path)
    : handle_(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr))
{
    EXPECT_NE(INVALID_HANDLE_VALUE, handle_) << ::GetLastError();
    ::SetFilePointer(handle_, 0, nullptr, FILE_END);
}

HeldFile::~HeldFile()
{
    Close();
}

void HeldFile::Write(const std::string& bytes) const
{
    DWORD written = 0;
    EXPECT_TRUE(::WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        << ::GetLastError();
}

void HeldFile::Close()
{
    if (handle_ != INVALID_HANDLE_VALUE)
        ::CloseHandle(handle_);
    // Lets the destructor run after an explicit Close without closing the handle twice.
    handle_ = INVALID_HANDLE_VALUE;
}

} // namespace testing
} // namespace tnfoundation
