/*
 * Hands out a file name made unique by process id and counter, without creating the file. A
 * leftover from an earlier process with the same id is deleted first, so that a test starts with
 * no file there.
 */
#include "support/TempFile.h"

#include <atomic>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "support/TemporaryFolder.h"

namespace tnfoundation {
namespace testing {

namespace {
std::atomic<int> gNextFile{0};
}

TempFile::TempFile()
{
    path_ = TemporaryNamePrefix(::GetCurrentProcessId()) + std::to_wstring(gNextFile++) + L".tmp";
    ::DeleteFileW(path_.c_str());
}

TempFile::~TempFile()
{
    // A file the test never made, or removed itself, is no failure.
    if (!::DeleteFileW(path_.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        ADD_FAILURE() << "the test's file stays behind: " << ::GetLastError();
}

bool TempFile::Exists() const
{
    return ::GetFileAttributesW(path_.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string TempFile::Contents() const
{
    std::ifstream in(path_.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TempFile::Write(const std::string& contents) const
{
    std::ofstream out(path_.c_str(), std::ios::binary | std::ios::trunc);
    out << contents;
}

} // namespace testing
} // namespace tnfoundation
