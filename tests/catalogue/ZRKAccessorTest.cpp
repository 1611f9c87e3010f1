#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "RecordFields.h"
#include "catalogue/ZRKAccessor.h"
#include "support/AllocationFailure.h"
#include "support/EnvironmentVariable.h"
#include "support/StandIns.h"
#include "support/TemporaryFolder.h"
#include "support/UTF8Text.h"
#include "support/VeskStandInCopy.h"
#include "support/WriteTime.h"

namespace {

using sorvic::tarnel::impl::ConfigMap;
using tnfoundation::testing::AllocationFailure;
using tnfoundation::testing::EnvironmentVariable;
using tnfoundation::testing::SetWriteTime;
using tnfoundation::testing::TemporaryFolder;
using tnfoundation::testing::WideToUTF8;
using tnfoundation::testing::kVeskGroups;
using tnfoundation::testing::VeskApp;
using tnfoundation::testing::VeskBuiltApp;
using tnfoundation::testing::VeskLine;
using tnfoundation::testing::VeskStandInCopy;
using tnfoundation::testing::VeskTimes;

// Both folders outside ASCII: the library's and the common program files.
const wchar_t kLibraryFolder[] = L"lib \u00E9\u4E2D";
const wchar_t kCommonFolder[] = L"common \u00FC\u4E2D";
// A folder date long past, 2001-09-09 as a FILETIME: entries made now move it.
constexpr uint64_t kFolderTime = 126444736000000000ull;

// This application has a launch path and no configuration path, so it yields a record only where
// the launch path can be asked for.
const std::string kApp = VeskApp("{app}", "codeApp", "app-1.0", "C:\\Apps\\app.exe");
// The fields are name, version, locale, group, kind and path. Specifier app-1.0 fills the first
// two, the locale and group stay empty, and kind 1 marks a record from the database.
const std::string kAppRecord = "app;1.0;;;1;C:\\Apps\\app.exe";

// Takes what the accessor holds at this moment without refreshing it, and keeps the accessor's
// order, so comparisons also check the order of the records.
std::vector<std::string> Records(ZRKAccessor& accessor)
{
    std::vector<SpecifierRecord> records;
    accessor.GetSpecifiers(records);
    return RecordFields(records);
}

// Makes the folder and returns its full path in one expression, which lets the fixture create
// folders inside its member initializer list.
std::wstring Made(const TemporaryFolder& root, const std::wstring& name)
{
    root.MakeFolder(name);
    return root.Child(name);
}

// A stand-in in a folder of its own, configured, and the common program
// files in another, where the watched folder Sorvic\vesk may be made.
class ZRKAccessorTest : public ::testing::Test
{
protected:
    explicit ZRKAccessorTest(const std::wstring& built = L"sorvic_vesk.dll")
        : common(L"CommonProgramFiles(x86)", Made(root, kCommonFolder).c_str()),
          standIn(Made(root, kLibraryFolder), built),
          config{{"SORVIC_VESK_DIR", standIn.FolderUTF8()}}
    {
        // Only the parent is made here. The watched folder stays absent until a test calls
        // MakeWatched, so tests that don't call it run without one.
        root.MakeFolder(std::wstring(kCommonFolder) + L"\\Sorvic");
    }

    std::wstring Watched() const { return root.Child(std::wstring(kCommonFolder) + L"\\Sorvic\\vesk"); }
    // The watched folder with one file in it, dated kFolderTime.
    void MakeWatched() const
    {
        // CreateDirectoryW fails on an existing folder, so a caller has to remove the folder
        // before calling this again. A failed ASSERT leaves this method only, not the test that
        // called it.
        ASSERT_TRUE(::CreateDirectoryW(Watched().c_str(), nullptr)) << ::GetLastError();
        root.WriteFile(std::wstring(kCommonFolder) + L"\\Sorvic\\vesk\\kept.txt", "kept");
        // The date is set last because creating kept.txt moves the folder's date to the present.
        SetWriteTime(Watched(), kFolderTime);
    }
    // The number of calls to open a session serves as the measure of how often the database was
    // read.
    int Sessions() const { return standIn.Calls("zrkOpenSessionNoCreate"); }

    // The order of these members matters: common and standIn are built from folders under root,
    // and config from the folder of standIn. Destruction runs in reverse, so root outlives
    // everything that uses its folders.
    TemporaryFolder root;
    EnvironmentVariable common;
    VeskStandInCopy standIn;
    ConfigMap config;
};

// A refresh with the nth allocation failing: whether the failure happened,
// and whether it came out of the refresh as std::bad_alloc.
struct FailedRefresh
{
    // Set without threw, this means the refresh met the failure and carried on by itself. Both
    // false means the refresh made fewer than nth allocations, which ends the loops that count nth
    // upwards.
    bool fired;
    bool threw;
};

FailedRefresh RefreshFailingAllocation(ZRKAccessor& accessor, int64_t nth)
{
    try {
        // The failure object lives inside the try block, so it is gone before the handler or the
        // caller goes on, and it spans the refresh alone.
        const AllocationFailure failure(nth);
        accessor.Refresh();
        return {failure.Fired(), false};
    } catch (const std::bad_alloc&) {
        return {true, true};
    }
}

}  // namespace

// Covers the usual reading in one pass: paths given by the library, paths built from keys, and
// groups matched to applications by their specifier.
TEST_F(ZRKAccessorTest, ReadsApplicationsWithPathsAndGroups)
{
    // In a group value the fourth and fifth parts form the group and the sixth names the
    // specifier: a/b/c/rl/70/tool-2.0 puts tool-2.0 into rl/70. Value g2 has empty parts and one
    // part too many and must give the same; g4 and g5 lack a specifier and give nothing. The rl/99
    // at the end of app's own specifier must lose to the listed rl/60. The QLVConfigPath lines
    // under codeTool and codePlain must have no effect, as tool's path comes from D: and plain
    // keeps its launch path.
    standIn.WriteData(
        VeskTimes(10, 20) + VeskLine({"value", kVeskGroups, "g1", "a/b/c/rl/70/tool-2.0"}) +
        VeskLine({"value", kVeskGroups, "g2", "/a//b/c/rl/70/tool-2.0/x"}) +
        VeskLine({"value", kVeskGroups, "g3", "a/b/c/rl/60/app-1.0-en_US"}) +
        VeskLine({"value", kVeskGroups, "g4", "a/b/c/rl/50"}) +
        VeskLine({"value", kVeskGroups, "g5", ""}) + VeskLine({"value", kVeskGroups, "g6", "a/b/c/rl/65/twin-3"}) +
        VeskApp("{app}", "codeApp", "app-1.0-en_US-rl/99", "C:\\Apps\\app.exe") +
        VeskBuiltApp("{tool}", "codeTool", "tool-2.0", "D:\\Tools\\Tool\\cfg\\tool.cfg", "tool") +
        VeskLine({"value", "codeTool", "IsShellTool", "true"}) +
        VeskLine({"value", "codeTool", "QLVConfigPath", "X:\\wrong\\w.cfg"}) +
        VeskApp("{twin-a}", "codeTwinA", "twin-3", "C:\\Twin\\a.exe") +
        VeskApp("{twin-b}", "codeTwinB", "twin-3", "C:\\Twin\\b.exe") +
        VeskApp("{bare}", "codeBare", "bare-1", "") + VeskLine({"value", "codeBare", "ExecutableBasename", "bare"}) +
        VeskApp("{plain}", "codePlain", "plain-1", "C:\\Plain\\p.exe") +
        VeskLine({"value", "codePlain", "ExecutableBasename", "other"}) +
        VeskLine({"value", "codePlain", "QLVConfigPath", "C:\\Other"}) +
        VeskBuiltApp("{built}", "codeBuilt", "built-4-de_DE", "E:\\B\u00FCilt", "built") +
        VeskLine({"value", "codeBuilt", "ExecutableExtensionWin", "com"}));
    ZRKAccessor accessor(&config);
    // The expected paths show the choice of extension: tool has IsShellTool true and gets .bat,
    // while built names com itself. The application bare has an empty launch path and still yields
    // a record, with an empty path. Both twins share one specifier and must stay two records.
    EXPECT_TRUE(accessor.Refresh());
    // Read after the session closed, when the stand-in has overwritten every
    // text it handed out.
    EXPECT_EQ(Records(accessor), std::vector<std::string>({
                                     "app;1.0;en_US;rl/60;1;C:\\Apps\\app.exe",
                                     "tool;2.0;;rl/70;1;D:\\Tools\\Tool\\tool.bat",
                                     "twin;3;;rl/65;1;C:\\Twin\\a.exe",
                                     "twin;3;;rl/65;1;C:\\Twin\\b.exe",
                                     "bare;1;;;1;",
                                     "plain;1;;;1;C:\\Plain\\p.exe",
                                     "built;4;de_DE;;1;E:\\B\u00FCilt\\built.com",
                                 }));
    // Six group values leave three groups: g1 and g2 name the same pair and count once, and the
    // two values without a specifier add no group.
    SpecifierGroups groups;
    EXPECT_TRUE(accessor.GetGroups(groups));
    EXPECT_EQ(groups, SpecifierGroups({{"rl/60", {"app-1.0-en_US"}}, {"rl/65", {"twin-3"}}, {"rl/70", {"tool-2.0"}}}));
    EXPECT_EQ(standIn.OpenSessions(), 0);
}

// Each case leaves out, empties or breaks one piece of an otherwise complete application, so a
// difference in the records can be traced to that piece.
TEST_F(ZRKAccessorTest, SkipsWhatDoesNotQualify)
{
    const std::string launch = VeskLine({"launch", "{x}", "C:\\x.exe"});
    const std::string keys = VeskLine({"value", "code", "Specifier", "x-1"});
    const std::string relayoCode = VeskLine({"value", "{x}", "RelayoCode", "code"});
    const std::string subdomain = VeskLine({"subdomain", "{x}"});
    // An application complete without a launch path. When the launch path fails, throws or doesn't
    // fit, the path must fall back to D:\X\x.exe, built from these keys.
    const std::string built = VeskBuiltApp("{x}", "code", "x-1", "D:\\X", "x");
    // The length is 3 + 1018 bytes, chosen to sit just below a buffer of 1024. With "ab" it is
    // 1023 and fits together with its NUL, with "abc" it is 1024 and does not. With "abcdef" and
    // no terminator the buffer holds the first 1024 bytes, so the text ends in "abc".
    const std::string longPath = "C:\\" + std::string(1018, 'p');  // 1021 bytes
    struct Case
    {
        const char* title;
        std::string lines;
        std::vector<std::string> records;
    };
    // A key list that fails and one that comes back null are different cases. Failure, like a code
    // domain without keys, drops the application; a null list keeps it with empty name and
    // version, and with a path only if the library gave a launch path. For IsShellTool the
    // comparison is exact: True, TRUE and "true " all leave the extension at .exe.
    const Case cases[] = {
        {"name without a brace", VeskLine({"subdomain", "Tool"}) + VeskLine({"launch", "Tool", "C:\\x.exe"}) +
                                     VeskLine({"value", "Tool", "RelayoCode", "code"}) + keys,
         {}},
        {"neither launch path nor configuration path", subdomain + relayoCode + keys, {}},
        {"empty configuration path, no launch path",
         subdomain + relayoCode + VeskLine({"value", "{x}", "QLVConfigPath", ""}) + keys, {}},
        {"no RelayoCode", subdomain + launch + keys, {}},
        {"empty RelayoCode", subdomain + launch + VeskLine({"value", "{x}", "RelayoCode", ""}) + keys, {}},
        {"RelayoCode unreadable", subdomain + launch + relayoCode + keys +
                                      VeskLine({"fault", "zrkGetDomainData", "result", "5", "{x}", "RelayoCode"}),
         {}},
        {"code domain without keys", subdomain + launch + relayoCode, {}},
        {"code domain's keys fail", subdomain + launch + relayoCode + keys +
                                        VeskLine({"fault", "zrkGetDomainDataKeys", "result", "4", "code"}),
         {}},
        {"code domain's key list null: only the launch path",
         subdomain + launch + relayoCode + keys + VeskLine({"fault", "zrkGetDomainDataKeys", "null", "code"}),
         {";;;;1;C:\\x.exe"}},
        {"key list null: only the configuration path",
         built + VeskLine({"fault", "zrkGetDomainDataKeys", "null", "code"}), {";;;;1;"}},
        {"launch path that throws: built from the keys",
         built + VeskLine({"launch", "{x}", "C:\\thrown.exe"}) + VeskLine({"fault", "zltGetAppLaunchPath", "throw"}),
         {"x;1;;;1;D:\\X\\x.exe"}},
        {"launch path that fails", built + VeskLine({"launch", "{x}", "C:\\failed.exe"}) +
                                       VeskLine({"fault", "zltGetAppLaunchPath", "result", "3"}),
         {"x;1;;;1;D:\\X\\x.exe"}},
        {"launch path of 1024 bytes does not fit with its NUL", built + VeskLine({"launch", "{x}", longPath + "abc"}),
         {"x;1;;;1;D:\\X\\x.exe"}},
        {"launch path of 1023 bytes", built + VeskLine({"launch", "{x}", longPath + "ab"}),
         {"x;1;;;1;" + longPath + "ab"}},
        {"launch path filling the buffer without a NUL is cut at the buffer's end",
         built + VeskLine({"launch", "{x}", longPath + "abcdef"}) +
             VeskLine({"fault", "zltGetAppLaunchPath", "unterminated"}),
         {"x;1;;;1;" + longPath + "abc"}},
        {"shell tool", built + VeskLine({"value", "code", "IsShellTool", "true"}), {"x;1;;;1;D:\\X\\x.bat"}},
        {"shell tool True", built + VeskLine({"value", "code", "IsShellTool", "True"}), {"x;1;;;1;D:\\X\\x.exe"}},
        {"shell tool TRUE", built + VeskLine({"value", "code", "IsShellTool", "TRUE"}), {"x;1;;;1;D:\\X\\x.exe"}},
        {"shell tool with a blank", built + VeskLine({"value", "code", "IsShellTool", "true "}),
         {"x;1;;;1;D:\\X\\x.exe"}},
        {"shell tool unreadable",
         built + VeskLine({"value", "code", "IsShellTool", "true"}) +
             VeskLine({"fault", "zrkGetDomainData", "result", "9", "code", "IsShellTool"}),
         {"x;1;;;1;D:\\X\\x.exe"}},
        {"a value that cannot be read leaves its field",
         built + VeskLine({"fault", "zrkGetDomainData", "throw", "code", "Specifier"}), {";;;;1;D:\\X\\x.exe"}},
        {"keys of other names are ignored", built + VeskLine({"value", "code", "specifier", "other-9"}),
         {"x;1;;;1;D:\\X\\x.exe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        standIn.WriteData(VeskTimes(10, 20) + c.lines);
        // A new accessor for each case has no earlier snapshot, so it reads the data even though
        // the times stay at 10 and 20 throughout.
        ZRKAccessor accessor(&config);
        accessor.Refresh();
        EXPECT_EQ(Records(accessor), c.records);
    }
}

// Each case starts from a settled accessor, applies one change and checks whether the next refresh
// opens a second session.
TEST_F(ZRKAccessorTest, ReadsAgainOnlyWhenATimeOrTheFolderDateChanged)
{
    const std::wstring dataFile = standIn.Folder() + L"\\vesk.tsv";
    const std::wstring kept = std::wstring(kCommonFolder) + L"\\Sorvic\\vesk\\kept.txt";
    struct Case
    {
        const char* title;
        bool folderAtStart;
        std::string start;
        std::function<void()> change;
        int sessions;  // after the change has been tested
    };
    // Contents don't count, only times and the folder's date: a database rewritten with times 10
    // and 20 is not read again, nor does rewriting kept.txt in place move the folder's date. A
    // removed folder is no change, but one that appears is. A time that can't be read is a state
    // of its own, so staying unreadable changes nothing while becoming readable, or ceasing to be,
    // does. The added 10000000 is one second in units of 100 ns.
    const Case cases[] = {
        {"nothing", true, VeskTimes(10, 20) + kApp, [] {}, 1},
        {"configuration time", true, VeskTimes(10, 20) + kApp, [&] { standIn.WriteData(VeskTimes(11, 20) + kApp); }, 2},
        {"product time", true, VeskTimes(10, 20) + kApp, [&] { standIn.WriteData(VeskTimes(10, 21) + kApp); }, 2},
        {"folder date", true, VeskTimes(10, 20) + kApp, [&] { SetWriteTime(Watched(), kFolderTime + 10000000); }, 2},
        {"entry created in the folder", true, VeskTimes(10, 20) + kApp,
         [&] { root.WriteFile(std::wstring(kCommonFolder) + L"\\Sorvic\\vesk\\new.txt", "new"); }, 2},
        {"file in the folder rewritten in place", true, VeskTimes(10, 20) + kApp,
         [&] { root.WriteFile(kept, "rewritten"); }, 1},
        {"database rewritten with the same times", true, VeskTimes(10, 20) + kApp,
         [&] { standIn.WriteData(VeskTimes(10, 20) + VeskApp("{b}", "codeB", "b-1", "C:\\b.exe")); }, 1},
        {"folder removed", true, VeskTimes(10, 20) + kApp,
         [&] {
             ::DeleteFileW(root.Child(kept).c_str());
             // RemoveDirectoryW refuses a folder that still has entries, so kept.txt has to be
             // deleted first.
             EXPECT_TRUE(::RemoveDirectoryW(Watched().c_str()));
         },
         1},
        {"folder made", false, VeskTimes(10, 20) + kApp, [&] { MakeWatched(); }, 2},
        {"without the folder, configuration time", false, VeskTimes(10, 20) + kApp,
         [&] { standIn.WriteData(VeskTimes(12, 20) + kApp); }, 2},
        {"times from the database file's date", true, kApp,
         [&] { SetWriteTime(dataFile, kFolderTime + 50000000); }, 2},
        {"product time unreadable throughout", true,
         VeskTimes(10, 20) + kApp + VeskLine({"fault", "zltGetLastModTime", "result", "3"}), [] {}, 1},
        {"product time readable again", true,
         VeskTimes(10, 20) + kApp + VeskLine({"fault", "zltGetLastModTime", "result", "3"}),
         [&] { standIn.WriteData(VeskTimes(10, 20) + kApp); }, 2},
        {"configuration time unreadable", true, VeskTimes(10, 20) + kApp,
         [&] { standIn.WriteData(VeskTimes(10, 20) + kApp + VeskLine({"fault", "zrkGetLastModTime", "throw"})); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        if (c.folderAtStart)
            MakeWatched();
        standIn.WriteData(c.start);
        // Where the data gives no times, they come from this file's date. Writing the file has
        // just moved that date, so it is put back to a fixed start before the accessor looks.
        SetWriteTime(dataFile, kFolderTime);
        {
            ZRKAccessor accessor(&config);
            standIn.ClearCalls();
            EXPECT_TRUE(accessor.Refresh());
            // The second refresh proves that the first took its snapshot; without it, a read after
            // the change could not be put down to the change.
            EXPECT_FALSE(accessor.Refresh());
            EXPECT_EQ(Sessions(), 1);
            c.change();
            // One session belongs to the first refresh, so an expected total of 2 means the change
            // caused a read and a total of 1 means it did not.
            EXPECT_EQ(accessor.Refresh(), c.sessions == 2);
            EXPECT_EQ(Sessions(), c.sessions);
            // The changed state must have become the new snapshot, or each later refresh would
            // read the database again.
            EXPECT_FALSE(accessor.Refresh());
            EXPECT_EQ(Sessions(), c.sessions);
        }
        ::DeleteFileW(root.Child(kept).c_str());
        ::DeleteFileW(root.Child(std::wstring(kCommonFolder) + L"\\Sorvic\\vesk\\new.txt").c_str());
        ::RemoveDirectoryW(Watched().c_str());
    }
}

// ResetChanged accepts the current state as seen without reading it. The refresh that follows
// therefore finds nothing new, and the accessor stays empty although the database holds an
// application.
TEST_F(ZRKAccessorTest, ChangeTestAloneOpensNoSession)
{
    MakeWatched();
    standIn.WriteData(VeskTimes(10, 20) + kApp);
    ZRKAccessor accessor(&config);
    standIn.ClearCalls();
    EXPECT_TRUE(accessor.HasChanged());
    accessor.ResetChanged();
    EXPECT_FALSE(accessor.HasChanged());
    EXPECT_FALSE(accessor.Refresh());
    // Four pairs for four calls: HasChanged, ResetChanged, HasChanged and Refresh each ask both
    // times once, and no session call appears among them.
    EXPECT_EQ(standIn.Order(), std::vector<std::string>({"zrkGetLastModTime", "zltGetLastModTime",
                                                         "zrkGetLastModTime", "zltGetLastModTime",
                                                         "zrkGetLastModTime", "zltGetLastModTime",
                                                         "zrkGetLastModTime", "zltGetLastModTime"}));
    EXPECT_TRUE(Records(accessor).empty());
}

// Pins the exact sequence of library calls for one application. Groups are read before the
// applications, and closing comes after the last value has been read.
TEST_F(ZRKAccessorTest, OneRefreshReadsInOrderAndClosesLast)
{
    standIn.WriteData(VeskTimes(10, 20) + VeskLine({"value", kVeskGroups, "g1", "a/b/c/rl/70/app-1.0"}) +
                      VeskBuiltApp("{app}", "codeApp", "app-1.0", "D:\\App", "app") +
                      VeskLine({"launch", "{app}", "C:\\a.exe"}));
    ZRKAccessor accessor(&config);
    standIn.ClearCalls();
    EXPECT_TRUE(accessor.Refresh());
    // The times are asked once, before the session opens, and not again afterwards. The
    // configuration path is asked for even though a launch path was found; the launch path still
    // wins in the record.
    EXPECT_EQ(standIn.Order(), std::vector<std::string>({
                                   "zrkGetLastModTime", "zltGetLastModTime",        // the change test, once
                                   "zrkOpenSessionNoCreate",                        //
                                   "zrkGetDomainDataKeys", "zrkGetDomainData",      // groups
                                   "zrkGetDomainDataSubdomains",                    //
                                   "zltGetAppLaunchPath", "zrkGetDomainData",       // launch and configuration paths
                                   "zrkGetDomainData", "zrkGetDomainDataKeys",      // code and its keys
                                   "zrkGetDomainData", "zrkGetDomainData",          // Specifier, ExecutableBasename
                                   "zrkCloseSession",
                               }));
    EXPECT_EQ(Records(accessor), std::vector<std::string>({"app;1.0;;rl/70;1;C:\\a.exe"}));
}

// Makes each library call of a reading fail in turn. The refresh must neither throw nor leave a
// session open, and must keep whatever the failure did not touch.
TEST_F(ZRKAccessorTest, NoSessionStaysOpenWhateverTheLibraryDoes)
{
    const std::string base = VeskTimes(10, 20) + VeskLine({"value", kVeskGroups, "g1", "a/b/c/rl/70/app-1.0"}) + kApp;
    const std::string grouped = "app;1.0;;rl/70;1;C:\\Apps\\app.exe";
    struct Case
    {
        const char* title;
        std::string fault;
        std::vector<std::string> records;
    };
    // The records show how far a failure reaches. Trouble with the groups costs the group alone,
    // trouble with the listing or with the application's own values costs the record, and trouble
    // on closing costs nothing because the reading is already done. An open that fails must leave
    // no session behind, even if it has written a handle.
    const Case cases[] = {
        {"nothing fails", "", {grouped}},
        {"open answers a result", VeskLine({"fault", "zrkOpenSessionNoCreate", "result", "5"}), {}},
        {"open writes a handle and fails", VeskLine({"fault", "zrkOpenSessionNoCreate", "handle-and-fail", "5"}), {}},
        {"open throws", VeskLine({"fault", "zrkOpenSessionNoCreate", "throw"}), {}},
        {"group keys throw", VeskLine({"fault", "zrkGetDomainDataKeys", "throw", kVeskGroups}), {kAppRecord}},
        {"group keys fail", VeskLine({"fault", "zrkGetDomainDataKeys", "result", "3", kVeskGroups}), {kAppRecord}},
        {"group keys null", VeskLine({"fault", "zrkGetDomainDataKeys", "null", kVeskGroups}), {kAppRecord}},
        {"group value throws", VeskLine({"fault", "zrkGetDomainData", "throw", kVeskGroups}), {kAppRecord}},
        {"subdomains fail", VeskLine({"fault", "zrkGetDomainDataSubdomains", "result", "3"}), {}},
        {"subdomains null", VeskLine({"fault", "zrkGetDomainDataSubdomains", "null"}), {}},
        {"subdomains throw", VeskLine({"fault", "zrkGetDomainDataSubdomains", "throw"}), {}},
        {"application value throws", VeskLine({"fault", "zrkGetDomainData", "throw", "{app}", "RelayoCode"}), {}},
        {"code keys throw", VeskLine({"fault", "zrkGetDomainDataKeys", "throw", "codeApp"}), {}},
        {"launch path throws", VeskLine({"fault", "zltGetAppLaunchPath", "throw"}), {}},
        {"close throws", VeskLine({"fault", "zrkCloseSession", "throw"}), {grouped}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        standIn.WriteData(base + c.fault);
        ZRKAccessor accessor(&config);
        EXPECT_NO_THROW(accessor.Refresh());
        EXPECT_EQ(standIn.OpenSessions(), 0);
        EXPECT_EQ(Records(accessor), c.records);
        // The snapshot was taken also when the listing failed: nothing is
        // read again until the database changes.
        const int sessions = Sessions();
        // Comparing with the count taken just before, rather than with a fixed number, keeps the
        // check independent of how the first open ended.
        EXPECT_FALSE(accessor.Refresh());
        EXPECT_EQ(Sessions(), sessions);
    }
}

// Lets the first, second, third and so on allocation of a first refresh fail, so that an exception
// leaves from each point where one can.
TEST_F(ZRKAccessorTest, ExceptionDuringTheRefreshClosesTheSessionAndReadsAgainNextTime)
{
    standIn.WriteData(VeskTimes(10, 20) + VeskLine({"value", kVeskGroups, "g1", "a/b/c/rl/70/app-1.0"}) + kApp +
                      VeskBuiltApp("{tool}", "codeTool", "tool-2", "D:\\Tool", "tool"));
    const std::vector<std::string> all = {"app;1.0;;rl/70;1;C:\\Apps\\app.exe", "tool;2;;;1;D:\\Tool\\tool.exe"};
    int thrown = 0;
    for (int64_t nth = 1;; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth) + " fails");
        ZRKAccessor accessor(&config);
        const FailedRefresh failed = RefreshFailingAllocation(accessor, nth);
        // Adds 1 when the exception came out of the refresh and 0 when it did not.
        thrown += failed.threw;
        EXPECT_EQ(standIn.OpenSessions(), 0);
        // The result isn't checked because it depends on the failure. After an exception this call
        // has to read again; if the first refresh completed, the records must already be whole and
        // this call may find no change.
        accessor.Refresh();
        EXPECT_EQ(Records(accessor), all);
        EXPECT_EQ(standIn.OpenSessions(), 0);
        // A failure that did not fire means nth lies beyond the last allocation of the refresh, so
        // every point has been tried.
        if (!failed.fired)
            break;
    }
    // Without this the loop would also pass if no failure ever came out of the refresh, and the
    // test would prove nothing.
    EXPECT_GT(thrown, 0);
}

// The snapshot has to be the state tested before the reading began. If it were taken afterwards, a
// change made during the reading would count as already seen and be missed.
TEST_F(ZRKAccessorTest, ChangeDuringTheRefreshIsSeenByTheNextTest)
{
    MakeWatched();
    struct Case
    {
        const char* title;
        std::string fault;
    };
    const Case cases[] = {
        {"configuration time", VeskLine({"fault", "zrkGetLastModTime", "move", "99"})},
        {"product time", VeskLine({"fault", "zltGetLastModTime", "move", "99"})},
        {"folder date",
         VeskLine({"fault", "zrkOpenSessionNoCreate", "create-file",
                   WideToUTF8(Watched()) + "\\made while reading.txt"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A fresh copy each time: a moved time stays moved in the copy.
        TemporaryFolder folder;
        VeskStandInCopy copy(folder.Path());
        const ConfigMap configured{{"SORVIC_VESK_DIR", copy.FolderUTF8()}};
        copy.WriteData(VeskTimes(10, 20) + kApp + c.fault);
        // The folder is shared by the cases, and deleting the file at the end of one moves its
        // date. Setting the old date also makes sure that a file created during the reading
        // changes it visibly.
        SetWriteTime(Watched(), kFolderTime);
        {
            ZRKAccessor accessor(&configured);
            EXPECT_TRUE(accessor.Refresh());
            // Nothing was changed between the two calls by the test itself: this refresh returns
            // true because of what moved during the first one. The third finds the state settled,
            // which makes two sessions in all.
            EXPECT_TRUE(accessor.Refresh());
            EXPECT_FALSE(accessor.Refresh());
            EXPECT_EQ(copy.Calls("zrkOpenSessionNoCreate"), 2);
            EXPECT_EQ(Records(accessor), std::vector<std::string>({kAppRecord}));
        }
        ::DeleteFileW((Watched() + L"\\made while reading.txt").c_str());
    }
}

// Records added from outside survive a reload, while those of the database are replaced and go to
// the end.
TEST_F(ZRKAccessorTest, DatabaseRecordsFollowTheOthers)
{
    standIn.WriteData(VeskTimes(10, 20) + kApp);
    ZRKAccessor accessor(&config);
    accessor.Refresh();
    // The specifier is split like one from the database, other-2 into name other and version 2,
    // and the kind appears as 2 in the record.
    SpecifierRecord manifest("other-2", SpecifierKindExternalManifest);
    manifest.path = "C:\\other.exe";
    accessor.AddSpecifiers({manifest});
    EXPECT_EQ(Records(accessor), std::vector<std::string>({kAppRecord, "other;2;;;2;C:\\other.exe"}));
    standIn.WriteData(VeskTimes(11, 20) + VeskApp("{b}", "codeB", "b-1", "C:\\b.exe") + kApp);
    EXPECT_TRUE(accessor.Refresh());
    // The manifest record was added after app and stood second; after the reload it comes first,
    // followed by the new database records in the order of the data.
    EXPECT_EQ(Records(accessor),
              std::vector<std::string>({"other;2;;;2;C:\\other.exe", "b;1;;;1;C:\\b.exe", kAppRecord}));
}

// A reload writes the new records over those of the read before: nothing of
// the earlier read may show through, whatever the two reads hold.
TEST_F(ZRKAccessorTest, ReloadLeavesNothingOfTheReadBefore)
{
    const std::string grouped = VeskLine({"value", kVeskGroups, "g1", "a/b/c/rl/70/app-1.0"});
    const std::string b = VeskApp("{b}", "codeB", "b-1", "C:\\b.exe");
    const std::string third = VeskApp("{c}", "codeC", "c-3-de_DE", "C:\\c.exe");
    struct Case
    {
        const char* title;
        std::string first;
        std::string second;
        std::vector<std::string> records;
    };
    // Each pair is chosen so that a field or record left over would show: c-3-de_DE followed by
    // plain c must lose both version and locale, and an application that was in rl/70 must end
    // with an empty group.
    const Case cases[] = {
        {"fewer applications", kApp + b + third, b, {"b;1;;;1;C:\\b.exe"}},
        {"more applications", b, third + kApp + b,
         {"c;3;de_DE;;1;C:\\c.exe", kAppRecord, "b;1;;;1;C:\\b.exe"}},
        {"none", kApp + b, "", {}},
        {"a group no longer listed", grouped + kApp, kApp, {kAppRecord}},
        {"a shorter specifier", third, VeskApp("{c}", "codeC", "c", "C:\\c.exe"), {"c;;;;1;C:\\c.exe"}},
        {"a launch path no longer given", kApp,
         VeskBuiltApp("{app}", "codeApp", "app-1.0", "D:\\Tool", "tool"), {"app;1.0;;;1;D:\\Tool\\tool.exe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        standIn.WriteData(VeskTimes(10, 20) + c.first);
        ZRKAccessor accessor(&config);
        EXPECT_TRUE(accessor.Refresh());
        // The configuration time goes from 10 to 11 because new contents alone would not cause a
        // second reading.
        standIn.WriteData(VeskTimes(11, 20) + c.second);
        EXPECT_TRUE(accessor.Refresh());
        EXPECT_EQ(Records(accessor), c.records);
    }
}

// An exception during a reload must leave no mixture of old and new records: the accessor is empty
// until a later refresh succeeds.
TEST_F(ZRKAccessorTest, FailedReloadLeavesNoRecordOfTheReadBefore)
{
    const std::string first = kApp + VeskBuiltApp("{tool}", "codeTool", "tool-2", "D:\\Tool", "tool");
    const std::string second = VeskLine({"value", kVeskGroups, "g1", "a/b/c/rl/70/b-1"}) +
                               VeskApp("{b}", "codeB", "b-1", "C:\\b.exe");
    const std::vector<std::string> read = {"b;1;;rl/70;1;C:\\b.exe"};
    int thrown = 0;
    for (int64_t nth = 1;; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth) + " fails");
        // The round before left the second data in place, so the first is written again to give
        // each new accessor old records to lose.
        standIn.WriteData(VeskTimes(10, 20) + first);
        ZRKAccessor accessor(&config);
        accessor.Refresh();
        standIn.WriteData(VeskTimes(11, 20) + second);
        const FailedRefresh failed = RefreshFailingAllocation(accessor, nth);
        if (failed.threw) {
            ++thrown;
            EXPECT_EQ(Records(accessor), std::vector<std::string>());
        }
        // The data has not changed since the failed reload, so after an exception the new record
        // can appear only if that reload did not count as done.
        accessor.Refresh();
        EXPECT_EQ(Records(accessor), read);
        if (!failed.fired)
            break;
    }
    EXPECT_GT(thrown, 0);
}

class ZRKAccessorWithoutSessionsTest : public ZRKAccessorTest
{
protected:
    ZRKAccessorWithoutSessionsTest()
        : ZRKAccessorTest(L"sorvic_vesk_without_sessions.dll")
    {
    }
};

TEST_F(ZRKAccessorWithoutSessionsTest, ReadsNothingAndTestsTheTimes)
{
    standIn.WriteData(VeskTimes(10, 20) + kApp);
    ZRKAccessor accessor(&config);
    EXPECT_TRUE(accessor.Refresh());
    EXPECT_TRUE(Records(accessor).empty());
    EXPECT_FALSE(accessor.Refresh());
    EXPECT_EQ(standIn.Calls("zrkGetDomainDataSubdomains"), 0);
    standIn.WriteData(VeskTimes(11, 20) + kApp);
    EXPECT_TRUE(accessor.Refresh());
}

class ZRKAccessorWithoutProductTest : public ZRKAccessorTest
{
protected:
    ZRKAccessorWithoutProductTest()
        : ZRKAccessorTest(L"sorvic_vesk_without_product.dll")
    {
    }
};

// Launch paths are not available with this build. Of the two applications only tool, which has a
// configuration path, yields a record, and once the data holds nothing but kApp the list is empty.
TEST_F(ZRKAccessorWithoutProductTest, ApplicationsFromTheirKeysAndTheConfigurationTime)
{
    standIn.WriteData(VeskTimes(10, 20) + kApp + VeskBuiltApp("{tool}", "codeTool", "tool-2", "D:\\Tool", "tool"));
    ZRKAccessor accessor(&config);
    EXPECT_TRUE(accessor.Refresh());
    EXPECT_EQ(Records(accessor), std::vector<std::string>({"tool;2;;;1;D:\\Tool\\tool.exe"}));
    EXPECT_FALSE(accessor.Refresh());
    standIn.WriteData(VeskTimes(11, 20) + kApp);
    EXPECT_TRUE(accessor.Refresh());
    EXPECT_TRUE(Records(accessor).empty());
}

// With an empty configuration and no library, the watched folder is the only thing that can signal
// a change. Its existence counts as one change at the start; its absence counts as none.
TEST(ZRKAccessorWithoutLibraryTest, FolderAloneDecides)
{
    for (const bool folderExists : {true, false}) {
        SCOPED_TRACE(folderExists ? "watched folder exists" : "no watched folder");
        TemporaryFolder root;
        const EnvironmentVariable common(L"CommonProgramFiles(x86)", root.Path().c_str());
        if (folderExists) {
            root.MakeFolder(L"Sorvic");
            root.MakeFolder(L"Sorvic\\vesk");
        }
        const ConfigMap config;
        ZRKAccessor accessor(&config);
        EXPECT_EQ(accessor.HasChanged(), folderExists);
        EXPECT_EQ(accessor.Refresh(), folderExists);
        EXPECT_FALSE(accessor.HasChanged());
        EXPECT_FALSE(accessor.Refresh());
        EXPECT_TRUE(Records(accessor).empty());
        SpecifierGroups groups;
        // GetGroups answers false here, where no library could be asked, even after a refresh that
        // returned true.
        EXPECT_FALSE(accessor.GetGroups(groups));
    }
}

TEST(ZRKAccessorWithoutLibraryTest, WatchesTheFamilyFolderOfTheCommonProgramFiles)
{
    // Without the variable, the system's usual folder; made here only when
    // missing, and removed again.
    const EnvironmentVariable common(L"CommonProgramFiles(x86)", nullptr);
    const std::wstring sorvic = L"C:\\Program Files\\Common Files\\Sorvic";
    // CreateDirectoryW also returns FALSE when the folder exists, so each flag is true only for a
    // folder this test made, and folders that were there before are left in place.
    const bool madeSorvic = ::CreateDirectoryW(sorvic.c_str(), nullptr) != FALSE;
    const bool madeVesk = ::CreateDirectoryW((sorvic + L"\\vesk").c_str(), nullptr) != FALSE;
    {
        const ConfigMap config;
        ZRKAccessor accessor(&config);
        EXPECT_TRUE(accessor.HasChanged());
        accessor.ResetChanged();
        EXPECT_FALSE(accessor.HasChanged());
        // The accessor has just accepted the folder's present date, so moving it to 2001 must
        // count as a change: a different date is enough, it need not be a later one.
        SetWriteTime(sorvic + L"\\vesk", kFolderTime);
        EXPECT_TRUE(accessor.HasChanged());
    }
    // The inner folder goes first, since the outer one can be removed only when it is empty.
    if (madeVesk)
        ::RemoveDirectoryW((sorvic + L"\\vesk").c_str());
    if (madeSorvic)
        ::RemoveDirectoryW(sorvic.c_str());
}
