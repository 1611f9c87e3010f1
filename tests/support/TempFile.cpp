#include "support/TempFile.h"

#include <atomic>
#include <fstream>
#include <iterator>

namespace tnfoundation {
namespace testing {

namespace {
std::atomic<int> gNextFile{0};
}

TempFile::TempFile()
{
    wchar_t folder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    path_ = std::wstring(folder) + L"tnfoundation-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
            std::to_wstring(gNextFile++) + L".tmp";
    ::DeleteFileW(path_.c_str());
}

TempFile::~TempFile()
{
    ::DeleteFileW(path_.c_str());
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
