/*
 * Reads back what a launched probe wrote about itself. The constructor publishes the record's path
 * through an environment variable, so it has to run before the probe is started. Await then polls
 * that path until a full record is there, parses it line by line, waits for the probe to end and
 * deletes the file, which leaves the path free for the next launch.
 */
#include "support/LaunchRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <sstream>

namespace tnfoundation {
namespace testing {

namespace {

constexpr DWORD kPatienceMs = 20000;
// Process id, command line, folder, start-up flags, show state.
constexpr std::ptrdiff_t kRecordLines = 5;

struct HandleCloser {
    void operator()(void* handle) const { ::CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

std::wstring ReadUTF16(const std::wstring& path)
{
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::wstring();
    // Taken over after the check above, since unique_ptr skips its deleter for null but not for
    // INVALID_HANDLE_VALUE.
    const OwnedHandle holder(file);
    std::wstring text(::GetFileSize(file, nullptr) / sizeof(wchar_t), L'\0');
    DWORD read = 0;
    ::ReadFile(file, &text[0], static_cast<DWORD>(text.size() * sizeof(wchar_t)), &read, nullptr);
    text.resize(read / sizeof(wchar_t));
    return text;
}

} // namespace

LaunchRecordFile::LaunchRecordFile(const std::wstring& path)
    : path_(path), variable_(L"TARNEL_LAUNCH_RECORD", path.c_str())
{
}

LaunchRecordFile::~LaunchRecordFile()
{
    ::DeleteFileW(path_.c_str());
}

bool LaunchRecordFile::Await(LaunchRecord* record) const
{
    // The file may be there before it can be read: it is renamed into place.
    const ULONGLONG start = ::GetTickCount64();
    std::wstring text;
    // Five line ends make a record complete, so a missing, empty or partly filled file reads as
    // not yet there and is tried again after 2 ms.
    while (std::count(text.begin(), text.end(), L'\n') < kRecordLines) {
        if (::GetTickCount64() - start > kPatienceMs) {
            ADD_FAILURE() << "no launch record came";
            return false;
        }
        ::Sleep(2);
        text = ReadUTF16(path_);
    }
    std::wistringstream lines(text);
    std::wstring processId, flags, show;
    std::getline(lines, processId);
    std::getline(lines, record->commandLine);
    std::getline(lines, record->folder);
    std::getline(lines, flags);
    std::getline(lines, show);
    record->processId = static_cast<DWORD>(std::stoul(processId));
    record->startupFlags = static_cast<DWORD>(std::stoul(flags));
    record->showWindow = static_cast<DWORD>(std::stoul(show));
    // A probe that has ended already cannot be opened, and needs no wait.
    const OwnedHandle process(::OpenProcess(SYNCHRONIZE, FALSE, record->processId));
    if (process) {
        EXPECT_EQ(::WaitForSingleObject(process.get(), kPatienceMs), WAIT_OBJECT_0);
    }
    // Nothing here still holds the file open: ReadUTF16 closed its handle on return.
    EXPECT_TRUE(::DeleteFileW(path_.c_str())) << ::GetLastError();
    return true;
}

} // namespace testing
} // namespace tnfoundation
