#include "catalogue/ProcessLauncher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/win32/ProcessInformationHolder.h"
#include "support/Benchmark.h"
#include "support/HandleCount.h"
#include "support/LaunchRecord.h"
#include "support/PlatformRefusal.h"
#include "support/TestPaths.h"
#include "support/TemporaryFolder.h"
#include "support/UTF8Text.h"

namespace {

using tnfoundation::testing::LaunchRecord;
using tnfoundation::testing::WideToUTF8;

const wchar_t kProbe[] = L"launch_probe.exe";

std::wstring WithSlashes(std::wstring path)
{
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return path;
}

// The process's current folder for as long as it lives.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::wstring& folder)
    {
        const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, previous_);
        EXPECT_TRUE(length > 0 && length < MAX_PATH);
        EXPECT_TRUE(::SetCurrentDirectoryW(folder.c_str())) << ::GetLastError();
    }
    ~CurrentFolder() { ::SetCurrentDirectoryW(previous_); }

    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    wchar_t previous_[MAX_PATH];
};

// Copies of the probe in a folder of the test; every launch is awaited,
// so that no probe outlives its test.
class ProcessLauncherTest : public ::testing::Test {
protected:
    // A copy of the probe at the relative path (its folders made), whole path.
    std::wstring PlaceProbe(const std::wstring& relativeFolder)
    {
        std::wstring folder = folder_.Path();
        for (std::wstring::size_type start = 0; start < relativeFolder.size();) {
            std::wstring::size_type end = relativeFolder.find(L'\\', start);
            if (end == std::wstring::npos)
                end = relativeFolder.size();
            folder += L"\\" + relativeFolder.substr(start, end - start);
            ::CreateDirectoryW(folder.c_str(), nullptr);
            start = end + 1;
        }
        const std::wstring path = folder + L"\\" + kProbe;
        EXPECT_TRUE(::CopyFileW(probe_.c_str(), path.c_str(), FALSE)) << ::GetLastError();
        return path;
    }

    // Launches and reads how the probe was started. Wine refuses a start now
    // and then on a busy machine (see StartDespitePlatformRefusals): such a
    // launch is repeated, while any other failure fails the test.
    LaunchRecord Launch(const std::wstring& path, const std::string& arguments, bool minimized, bool isUWP = false)
    {
        LaunchRecord record;
        if (tnfoundation::testing::StartDespitePlatformRefusals(
                "LaunchProcess", [&] { return LaunchProcess(WideToUTF8(path), arguments, minimized, isUWP); }))
            record_.Await(&record);
        else
            ADD_FAILURE() << "not launched (" << ::GetLastError() << "): " << WideToUTF8(path);
        return record;
    }

    tnfoundation::testing::TemporaryFolder folder_;
    tnfoundation::testing::LaunchRecordFile record_{folder_.Child(L"record.txt")};
    const std::wstring probe_ = tnfoundation::testing::BesideTestProgram(std::wstring(L"programs\\") + kProbe);
};

TEST_F(ProcessLauncherTest, ShownOrMinimisedWithoutActivation)
{
    const std::wstring probe = PlaceProbe(L"app");
    const struct {
        bool minimized;
        DWORD show;
    } cases[] = {{false, SW_SHOW}, {true, SW_SHOWMINNOACTIVE}};
    for (const auto& c : cases) {
        const LaunchRecord record = Launch(probe, "", c.minimized);
        EXPECT_EQ(record.startupFlags & STARTF_USESHOWWINDOW, static_cast<DWORD>(STARTF_USESHOWWINDOW));
        EXPECT_EQ(record.showWindow, c.show) << c.minimized;
    }
}

// The quoted path, then a blank and the arguments exactly as given.
TEST_F(ProcessLauncherTest, ArgumentsArriveAsTheHostGaveThem)
{
    const std::wstring probe = PlaceProbe(L"app");
    const struct {
        const char* name;
        std::string arguments;
        std::wstring tail;
    } cases[] = {
        {"none", "", L""},
        {"plain", "-x 1", L" -x 1"},
        {"blanks at both ends", "  padded  ", L"   padded  "},
        {"quotes and backslashes untouched", "a \"b c\" d\\ \"e\\\\\"", L" a \"b c\" d\\ \"e\\\\\""},
        {"non-ASCII", "\xC3\xBC \xE4\xB8\xAD \xF0\x9F\x98\x80", L" \u00fc \u4e2d \U0001F600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Launch(probe, c.arguments, false).commandLine, L"\"" + probe + L"\"" + c.tail) << c.name;
}

// The folder is the path up to its last backslash, or its last slash when
// it has no backslash at all.
TEST_F(ProcessLauncherTest, StartsInTheProgramsFolder)
{
    const std::wstring plain = PlaceProbe(L"tools\\bin");
    const std::wstring nonAscii = PlaceProbe(L"pr\u00f6gramme \u4e2d\\b\u00efn");
    const std::wstring blanks = PlaceProbe(L"with blanks\\in it");
    const std::wstring tools = folder_.Child(L"tools");
    const struct {
        const char* name;
        std::wstring path;
        std::wstring folder;
    } cases[] = {
        {"backslashes", plain, tools + L"\\bin"},
        {"slashes", WithSlashes(plain), tools + L"\\bin"},
        {"a slash after the last backslash", tools + L"\\bin/" + kProbe, tools},
        {"non-ASCII", nonAscii, folder_.Child(L"pr\u00f6gramme \u4e2d\\b\u00efn")},
        {"blanks", blanks, folder_.Child(L"with blanks\\in it")},
    };
    for (const auto& c : cases) {
        const LaunchRecord record = Launch(c.path, "", false);
        EXPECT_EQ(record.folder, c.folder) << c.name;
        EXPECT_EQ(record.commandLine, L"\"" + c.path + L"\"") << c.name;
    }
}

// A bare file name is found through the search order and keeps the host's
// folder.
TEST_F(ProcessLauncherTest, APathWithoutFolderStartsInTheHostsFolder)
{
    PlaceProbe(L"here");
    const CurrentFolder current(folder_.Child(L"here"));
    const LaunchRecord record = Launch(kProbe, "-y", false);
    EXPECT_EQ(record.folder, folder_.Child(L"here"));
    EXPECT_EQ(record.commandLine, L"\"" + std::wstring(kProbe) + L"\" -y");
}

// A program at the root of a drive starts in that root, not in the drive's
// current folder (the host's, here a folder below the root).
TEST_F(ProcessLauncherTest, AProgramAtARootStartsInTheRoot)
{
    const std::wstring root = folder_.Path().substr(0, 3);
    const std::wstring name = L"tarnel-launch-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(::GetTickCount64()) + L".exe";
    const std::wstring path = root + name;
    if (!::CopyFileW(probe_.c_str(), path.c_str(), TRUE))
        GTEST_SKIP() << "the root of " << WideToUTF8(root) << " is not writable here (" << ::GetLastError() << ")";
    struct Removal {
        ~Removal() { ::DeleteFileW(path.c_str()); }
        const std::wstring& path;
    } removal{path};
    PlaceProbe(L"below");
    const CurrentFolder current(folder_.Child(L"below"));
    const std::wstring cases[] = {path, WithSlashes(path), L"\\" + name};
    for (const std::wstring& launched : cases)
        EXPECT_EQ(Launch(launched, "", false).folder, root) << WideToUTF8(launched);
}

TEST_F(ProcessLauncherTest, WhatDoesNotStartGivesFalse)
{
    const std::wstring probe = PlaceProbe(L"app");
    const std::string cases[] = {
        "",
        WideToUTF8(folder_.Child(L"missing.exe")),
        WideToUTF8(folder_.Child(L"missing folder\\")) + WideToUTF8(kProbe),
        WideToUTF8(folder_.Child(L"record.txt.partial")),
    };
    folder_.WriteFile(L"record.txt.partial", "not a program");
    for (const std::string& path : cases)
        EXPECT_FALSE(LaunchProcess(path, "-x", false, false)) << path;
    // A UWP flag changes nothing.
    EXPECT_EQ(PlaceProbe(L"app"), probe);
    EXPECT_EQ(Launch(probe, "", false, true).commandLine, L"\"" + probe + L"\"");
}

TEST_F(ProcessLauncherTest, LaunchesKeepNoHandles)
{
    const std::wstring probe = PlaceProbe(L"app");
    Launch(probe, "", true);
    const uint32_t before = tnfoundation::testing::ProcessHandleCount();
    for (int i = 0; i < 200; ++i)
        Launch(probe, "", true);
    EXPECT_EQ(tnfoundation::testing::ProcessHandleCount(), before);
}

// Figures, not checks: run with --gtest_also_run_disabled_tests --gtest_filter=*Benchmark*.
// A launch beside the bare start it cannot avoid (the same CreateProcessW and
// the two handles closed); the probes are awaited outside the timed calls.
TEST_F(ProcessLauncherTest, DISABLED_LaunchBenchmark)
{
    const std::wstring probe = PlaceProbe(L"app");
    const std::string path = WideToUTF8(probe);
    const std::wstring folder = folder_.Child(L"app");
    constexpr int kLaunches = 50;
    double launched = 0;
    double bare = 0;
    for (int i = 0; i < kLaunches; ++i) {
        launched += tnfoundation::testing::NanosecondsPerCall(1, [&] { LaunchProcess(path, "-x 1", true, false); });
        LaunchRecord record;
        record_.Await(&record);
        bare += tnfoundation::testing::NanosecondsPerCall(1, [&] {
            std::wstring commandLine = L"\"" + probe + L"\" -x 1";
            STARTUPINFOW startup = {};
            startup.cb = sizeof startup;
            startup.dwFlags = STARTF_USESHOWWINDOW;
            startup.wShowWindow = SW_SHOWMINNOACTIVE;
            PROCESS_INFORMATION information = {};
            if (::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                                 folder.c_str(), &startup, &information)) {
                const tnfoundation::win32::ProcessInformationHolder started(information);
            }
        });
        record_.Await(&record);
    }
    std::printf("LaunchProcess                    %10.0f us\n", launched / kLaunches / 1000);
    std::printf("CreateProcessW, handles closed   %10.0f us\n", bare / kLaunches / 1000);
    std::printf("ratio                            %10.2f\n", launched / bare);
}

} // namespace
