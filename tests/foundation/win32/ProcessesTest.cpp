/*
 * Starts a small probe program through both forms of CreateProcess and compares what the probe
 * writes into a record file with what was asked for. Further tests read exit codes, set and
 * restore a thread's priority, and check the messages of failing calls. Before a final exit code
 * is read, the test waits for the process to end, because until then the system reports it as
 * still active.
 */
#include "foundation/win32/Processes.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/io/IOExceptions.h"
#include "foundation/win32/ProcessInformationHolder.h"
#include "support/ExpectSysError.h"
#include "support/LaunchRecord.h"
#include "support/TestPaths.h"
#include "support/PoolTest.h"
#include "support/TemporaryFolder.h"
#include "support/ThrownException.h"
#include "support/UTF8Text.h"

namespace tnfoundation {
namespace win32 {
namespace {

using testing::ExpectSysError;
using testing::WideToUTF8;

// The tests rely on this value not belonging to an open handle of the process.
const HANDLE kBadHandle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7FF0));

class ProcessesTest : public testing::PoolTest {
protected:
    // Must be declared before the record file, whose path is taken from it: members are built in
    // this order and destroyed in reverse.
    testing::TemporaryFolder folder_;
    testing::LaunchRecordFile recordFile_{folder_.Child(L"record.txt")};
    std::wstring probe_ = testing::BesideTestProgram(L"programs\\launch_probe.exe");
};

// Each form hands the system its parameters: the probe reports the command
// line, folder and show state it received.
TEST_F(ProcessesTest, StartAProgramAsAsked)
{
    const struct {
        const char* name;
        bool withSecurity;
        WORD show;
    } cases[] = {{"without security attributes", false, SW_SHOWMINNOACTIVE}, {"with them", true, SW_SHOWNORMAL}};
    for (const auto& c : cases) {
        // Not const, because CreateProcessW may write into the command line it is given. The copy
        // below keeps the text for the comparison.
        std::wstring commandLine = L"\"" + probe_ + L"\" one \"two words\" \u00fc";
        const std::wstring expectedLine = commandLine;
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        // Without this flag the system ignores wShowWindow, and the probe would not see the
        // requested show state.
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = c.show;
        PROCESS_INFORMATION information;
        // The same attributes serve process and thread: no descriptor of their own and no
        // inheritance.
        SECURITY_ATTRIBUTES security = {sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
        if (c.withSecurity)
            CreateProcess(&information, probe_.c_str(), &commandLine[0], &security, &security, FALSE,
                          DETACHED_PROCESS, nullptr, folder_.Path().c_str(), &startup);
        else
            CreateProcess(&information, probe_.c_str(), &commandLine[0], FALSE, DETACHED_PROCESS, nullptr,
                          folder_.Path().c_str(), &startup);
        const ProcessInformationHolder process(information);
        testing::LaunchRecord record;
        // Stops the test if no record arrives, since the comparisons below would then read an
        // empty record.
        ASSERT_TRUE(recordFile_.Await(&record)) << c.name;
        EXPECT_EQ(record.processId, process.ProcessId()) << c.name;
        EXPECT_EQ(record.commandLine, expectedLine) << c.name;
        EXPECT_EQ(record.folder, folder_.Path()) << c.name;
        EXPECT_EQ(record.showWindow, c.show) << c.name;
        // The record can be there before the probe has ended, and an exit code read too early
        // would be STILL_ACTIVE instead of 0.
        ASSERT_EQ(::WaitForSingleObject(process.Process(), 20000), WAIT_OBJECT_0);
        EXPECT_EQ(GetExitCodeProcess(process.Process()), 0u) << c.name;
    }
}

TEST_F(ProcessesTest, ExitCodeIsStillActiveUntilTheProcessEnds)
{
    std::wstring commandLine = L"\"" + probe_ + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION information;
    // With no program given, the system takes it from the quoted first part of the command line.
    // The process starts suspended and is not resumed, so it cannot end before the first check.
    CreateProcess(&information, nullptr, &commandLine[0], FALSE, CREATE_SUSPENDED | DETACHED_PROCESS, nullptr,
                  nullptr, &startup);
    const ProcessInformationHolder process(information);
    EXPECT_EQ(GetExitCodeProcess(process.Process()), static_cast<DWORD>(STILL_ACTIVE));
    ASSERT_TRUE(::TerminateProcess(process.Process(), 42));
    // TerminateProcess only starts the ending, so the wait has to come before the exit code 42 can
    // be relied on.
    ASSERT_EQ(::WaitForSingleObject(process.Process(), 20000), WAIT_OBJECT_0);
    EXPECT_EQ(GetExitCodeProcess(process.Process()), 42u);
}

TEST_F(ProcessesTest, AFailedStartNamesProgramAndCommandLine)
{
    const std::wstring missing = folder_.Child(L"missing.exe");
    std::wstring commandLine = L"\"" + missing + L"\" -x";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // Zeroed so that the null handle checked after the failure has a known value to begin with.
    PROCESS_INFORMATION information = {};
    ExpectSysError<io::TNFileNotFound>(
        [&] {
            CreateProcess(&information, nullptr, &commandLine[0], FALSE, DETACHED_PROCESS, nullptr, nullptr,
                          &startup);
        },
        2, "CreateProcessW('(null)', '\"" + WideToUTF8(missing) + "\" -x') failed");
    EXPECT_EQ(information.hProcess, nullptr);
    ExpectSysError<io::TNFileNotFound>(
        [&] {
            // The form with security attributes has to report in the same way, here with a program
            // name in place of the null.
            CreateProcess(&information, missing.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup);
        },
        2, "CreateProcessW('" + WideToUTF8(missing) + "', '\"" + WideToUTF8(missing) + "\" -x') failed");
}

TEST_F(ProcessesTest, ThreadPriorityIsSetAndRead)
{
    // A pseudo handle for the calling thread, which needs no closing.
    const HANDLE self = ::GetCurrentThread();
    // Remembered because the thread goes on to run other tests.
    const int before = GetThreadPriority(self);
    for (const int priority : {THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_IDLE, THREAD_PRIORITY_NORMAL}) {
        // None of these values is above normal, so the test does not slow other work on the
        // machine.
        SetThreadPriority(self, priority);
        EXPECT_EQ(GetThreadPriority(self), priority);
    }
    SetThreadPriority(self, before);
}

TEST_F(ProcessesTest, FailuresNameTheCall)
{
    ExpectSysError<system::TNSysError>([] { GetExitCodeProcess(kBadHandle); }, 6, "GetExitCodeProcess() failed");
    ExpectSysError<system::TNSysError>([] { SetThreadPriority(kBadHandle, 0); }, 6, "SetThreadPriority() failed");
    // Wine leaves the thread's last error as it was: only the message is sure.
    const std::wstring message = testing::ThrownBy([] { GetThreadPriority(kBadHandle); }).message;
    // Just the start is compared, and the whole message is printed if it differs.
    EXPECT_EQ(message.rfind(L"GetThreadPriority() failed <", 0), 0u) << message;
}

} // namespace
} // namespace win32
} // namespace tnfoundation
