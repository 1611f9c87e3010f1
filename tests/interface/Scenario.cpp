/*
 * Builds the text of host scripts and expected answers, lays out the folders and data a script
 * works on, and runs the host as a child process over that script. A test fills a Catalogue first,
 * joins lines from Step into a script, and passes it to Run, which returns an Outcome for
 * ExpectEveryAnswer to judge. During a run, test and host take turns through two named events: one
 * reports a checkpoint, the other lets the host go on. Paths are UTF-8 in scripts and UTF-16
 * towards the system, so the methods convert at that border.
 */
#include "Scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "support/ChildProcess.h"
#include "support/EnvironmentVariable.h"
#include "support/HandleCount.h"
#include "support/StandIns.h"
#include "support/TestPaths.h"
#include "support/ThreadDescriptions.h"
#include "support/UTF8Text.h"
#include "support/VeskStandInCopy.h"
#include "tests/standins/okm/OKMStandIn.h"

namespace scenario {

using tnfoundation::testing::BesideTestProgram;
using tnfoundation::testing::ChildProcess;
using tnfoundation::testing::CopyStandIn;
using tnfoundation::testing::EnvironmentVariable;
using tnfoundation::testing::VeskTimes;
using tnfoundation::testing::WideFromUTF8;
using tnfoundation::testing::WideToUTF8;

const char kNull[] = "(null)";
const char kArrow[] = "->";
const char kNoPath[] = "false (null)";
const char kNoList[] = "false (null) 0";

namespace {

constexpr DWORD kRunMilliseconds = 180000;

// Starts with a separator because it is appended directly to the result of Top, giving for example
// common\Sorvic\Tarnel\specifiers.
const wchar_t kSpecifiers[] = L"\\Sorvic\\Tarnel\\specifiers";

const wchar_t* Top(Where where)
{
    return where == Where::Common ? L"common" : L"user";
}

// Adds the quotes only; quotes or backslashes within the text are not escaped.
std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// unique_ptr calls this for non-null handles only, so an event that could not be created is not
// closed.
struct HandleClose {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using EventHolder = std::unique_ptr<void, HandleClose>;

// Auto-reset, so one successful wait consumes the signal and a checkpoint is counted once. A
// failed creation is recorded as a test failure, but the null holder is still returned.
EventHolder AutoResetEvent(const std::wstring& name)
{
    EventHolder event(::CreateEventW(nullptr, FALSE, FALSE, name.c_str()));
    EXPECT_TRUE(event) << ::GetLastError();
    return event;
}

// Threads, handles and names are read one after the other, so they describe one moment only while
// the process stays at rest.
Look LookAt(DWORD processId)
{
    Look look;
    look.threads = tnfoundation::testing::ProcessThreadIds(processId);
    look.handles = tnfoundation::testing::ProcessHandleCount(processId);
    const std::vector<std::wstring> names = tnfoundation::testing::ProcessThreadDescriptions(processId);
    look.workers = static_cast<size_t>(std::count(names.begin(), names.end(), L"TarnelCtrlProxy"));
    return look;
}

}  // namespace

std::string Step(std::initializer_list<std::string> fields)
{
    std::string line;
    for (const std::string& field : fields)
        line += (line.empty() ? "" : "\t") + field;
    return line + "\n";
}

std::string PathAnswer(const std::string& path)
{
    return "true " + Quoted(path);
}

// For the texts a and b this gives: true ["a", "b"] 2.
std::string ListAnswer(const std::vector<std::string>& texts)
{
    return "true " + ListText(texts) + " " + std::to_string(texts.size());
}

std::string ListText(const std::vector<std::string>& texts)
{
    std::string list;
    // Quoted text is never empty, so even an empty first entry is followed by a separator.
    for (const std::string& text : texts)
        list += (list.empty() ? "" : ", ") + Quoted(text);
    return "[" + list + "]";
}

void ExpectEveryAnswer(const Outcome& outcome)
{
    EXPECT_EQ(outcome.exitCode, 0u) << outcome.output;
    // The failed expectation has already printed the whole output, so the notes are not printed
    // again.
    if (outcome.exitCode != 0)
        return;
    // What the host noted on its way (a start it repeated) goes to the log.
    std::istringstream lines(outcome.output);
    for (std::string line; std::getline(lines, line);) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test.
        if (line.rfind("note: ", 0) == 0)
            std::printf("scenario host %s\n", line.c_str());
    }
}

Catalogue::Catalogue()
{
    // Parents stand before their children, so each folder's parent is already there when its turn
    // comes.
    for (const wchar_t* folder : {L"common", L"common\\Sorvic", L"common\\Sorvic\\vesk", L"common\\Sorvic\\Tarnel",
                                  L"common\\Sorvic\\Tarnel\\specifiers", L"user", L"user\\Sorvic",
                                  L"user\\Sorvic\\Tarnel", L"user\\Sorvic\\Tarnel\\specifiers", L"database",
                                  L"installer", L"spare"})
        root_.MakeFolder(folder);
    CopyStandIn(L"sorvic_vesk.dll", root_.Child(L"database"), L"sorvic_vesk.dll");
    CopyStandIn(L"OKM.dll", root_.Child(L"installer"), L"OKM.dll");
}

std::string Catalogue::Specifiers(Where where) const
{
    return WideToUTF8(root_.Child(Top(where) + std::wstring(kSpecifiers)));
}

std::string Catalogue::Manifest(Where where, const std::string& file) const
{
    return Specifiers(where) + "\\" + file;
}

void Catalogue::WriteManifest(Where where, const std::string& file, const std::string& text) const
{
    root_.WriteFile(Top(where) + std::wstring(kSpecifiers) + L"\\" + WideFromUTF8(file), text);
}

std::string Catalogue::Spare(const std::string& file, const std::string& text) const
{
    root_.WriteFile(L"spare\\" + WideFromUTF8(file), text);
    return WideToUTF8(root_.Child(L"spare\\" + WideFromUTF8(file)));
}

void Catalogue::WriteDatabase(const std::string& applications) const
{
    root_.WriteFile(L"database\\vesk.tsv", DatabaseText(applications));
}

std::string Catalogue::DatabaseText(const std::string& applications)
{
    return VeskTimes(10, 20) + applications;
}

// The folder is a name below the root, as given to AddInstallerFolder, not the full path which
// that method returns.
void Catalogue::WriteProducts(const std::string& list, const std::string& folder) const
{
    root_.WriteFile(WideFromUTF8(folder) + L"\\" + kOKMStandInListFile, list);
}

void Catalogue::WriteProductFaults(const std::string& lines, const std::string& folder) const
{
    root_.WriteFile(WideFromUTF8(folder) + L"\\" + kOKMStandInFaultFile, lines);
}

std::string Catalogue::DatabaseFolder() const
{
    return WideToUTF8(root_.Child(L"database"));
}

std::string Catalogue::DatabaseLibrary() const
{
    return WideToUTF8(root_.Child(L"database\\sorvic_vesk.dll"));
}

std::string Catalogue::InstallerFolder() const
{
    return WideToUTF8(root_.Child(L"installer"));
}

// The new folder holds the library alone; its list comes from a later WriteProducts call with the
// same name.
std::string Catalogue::AddInstallerFolder(const std::string& name) const
{
    root_.MakeFolder(WideFromUTF8(name));
    CopyStandIn(L"OKM.dll", root_.Child(WideFromUTF8(name)), L"OKM.dll");
    return WideToUTF8(root_.Child(WideFromUTF8(name)));
}

std::string Catalogue::WatchedFolder() const
{
    return WideToUTF8(root_.Child(L"common\\Sorvic\\vesk"));
}

std::string Catalogue::Configure() const
{
    return Step({"SetConfigEx", "SORVIC_VESK_DIR", DatabaseFolder(), "OKM_LIB_DIR", InstallerFolder(), kArrow, "0"});
}

Outcome Catalogue::Run(const std::string& script, const Variables& variables) const
{
    // Shared by all catalogues of this process, so no two runs get the same number. The process id
    // added to the event names keeps test programs running side by side apart.
    static std::atomic<int> runs{0};
    const std::wstring run = std::to_wstring(++runs);
    root_.WriteFile(L"script-" + run + L".txt", script);
    const std::wstring checkpointName = L"Local\\scenario-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + run;
    // Both events are created before the host starts, because it receives only the checkpoint name
    // on its command line; the second name is that one plus -resume.
    const EventHolder checkpoint = AutoResetEvent(checkpointName);
    const EventHolder resume = AutoResetEvent(checkpointName + L"-resume");
    // Set before the child process is created, since a process gets its environment at creation.
    // The extra variables follow these two.
    const EnvironmentVariable common(L"CommonProgramFiles(x86)", root_.Child(L"common").c_str());
    const EnvironmentVariable appData(L"APPDATA", root_.Child(L"user").c_str());
    std::vector<std::unique_ptr<EnvironmentVariable>> extra;
    for (const auto& variable : variables)
        extra.emplace_back(new EnvironmentVariable(variable.first, variable.second.c_str()));

    const ChildProcess host(BesideTestProgram(L"programs\\scenario_host.exe"),
                            L"\"" + root_.Child(L"script-" + run + L".txt") + L"\" " + checkpointName,
                            root_.Child(L"output-" + run + L".txt"));
    Outcome outcome;
    // One deadline covers the whole run; a checkpoint does not extend it.
    const ULONGLONG end = ::GetTickCount64() + kRunMilliseconds;
    for (;;) {
        const ULONGLONG now = ::GetTickCount64();
        const HANDLE either[] = {checkpoint.get(), host.Handle()};
        // The comparison keeps the unsigned subtraction from wrapping once the deadline has
        // passed; the wait then merely polls. When both handles are signalled the lower index is
        // reported, so a last checkpoint is handled before the host's end.
        const DWORD waited = ::WaitForMultipleObjects(2, either, FALSE, now < end ? static_cast<DWORD>(end - now) : 0);
        // Index 1 means that the host ended, the normal way out. A timeout or a failed wait also
        // leaves the loop, but fails the expectation.
        if (waited != WAIT_OBJECT_0) {
            EXPECT_EQ(waited, WAIT_OBJECT_0 + 1) << "the scenario host did not end within three minutes";
            break;
        }
        // Taken before resume is signalled, so that the figures belong to this checkpoint and not
        // to later steps.
        outcome.looks.push_back(LookAt(host.Id()));
        ::SetEvent(resume.get());
    }
    outcome.exitCode = host.ExitCode();
    outcome.output = root_.ReadFile(L"output-" + run + L".txt");
    return outcome;
}

std::pair<std::wstring, std::wstring> SearchedFirst(const std::string& folder)
{
    // The current PATH is read at this call, not when Run uses the pair. Without one, the folder
    // stands alone, with no trailing semicolon.
    const wchar_t* path = _wgetenv(L"PATH");
    return {L"PATH", WideFromUTF8(folder) + (path ? L";" + std::wstring(path) : std::wstring())};
}

}  // namespace scenario
