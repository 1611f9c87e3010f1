// Failing run-time libraries, one per child: each stand-in fault switch, a
// missing data file, a missing library, a file that is no library or only
// the start of one, a library without entry points, each met while the
// instance is built and, for what can change later, during a refresh. Every
// answer must be the one that the failure leaves (nothing from that source,
// the catalogue from before, or what the readable part gives), no session
// may stay open, the failure repeated must leak nothing, and once it is gone
// the answers must be whole again: in the same instance when it came during
// a refresh, in a new one when the library could not be loaded.
//
// A second campaign shows the limit: a library that raises a structured
// exception (an access violation) ends the host process, since code built
// with GCC has no means to catch one.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Campaigns.h"
#include "CatalogueText.h"
#include "HostCalls.h"
#include "HostScene.h"
#include "Oracle.h"
#include "support/FileBytes.h"
#include "support/OKMStandInCopy.h"
#include "support/StandIns.h"
#include "support/VeskStandInCopy.h"

namespace stress {

namespace {

using tnfoundation::testing::VeskLine;

// How often the failure is met for the figures, and before them: the
// database stand-in keeps its last 8 closed sessions.
constexpr int kRepeats = 20;
constexpr int kWarmUps = 8;

const Known kApp{"app", "1.0", "", "rl/70", "C:\\nowhere\\a.exe"};
const Known kTool{"tool", "2.0", "", "", "D:\\Apps\\Tool\\tool.exe"};
const Known kViewer{"viewer", "3", "", "", "C:\\nowhere\\c.exe"};
// The viewer when no launch path can be read: its configuration path's.
const Known kBuiltViewer{"viewer", "3", "", "", "D:\\Apps\\View\\view.com"};
const Known kManifest{"manifestapp", "1", "", "", "C:\\nowhere\\m.exe"};
const std::vector<Known> kProducts = {{"ABC", "1", "en_US", "", "C:\\nowhere\\abc.exe"},
                                      {"XYZ", "2", "", "", "C:\\nowhere\\xyz.exe"}};

std::string DatabaseLines()
{
    using tnfoundation::testing::VeskApp;
    return VeskApp("{a}", "codeA", "app-1.0", kApp.path) +
           tnfoundation::testing::VeskBuiltApp("{b}", "codeB", "tool-2.0", "D:\\Apps\\Tool", "tool") +
           VeskApp("{c}", "codeC", "viewer-3", kViewer.path) +
           VeskLine({"value", "{c}", "QLVConfigPath", "D:\\Apps\\View"}) +
           VeskLine({"value", "codeC", "ExecutableBasename", "view"}) +
           VeskLine({"value", "codeC", "ExecutableExtensionWin", "com"}) +
           VeskLine({"value", tnfoundation::testing::kVeskGroups, "g", "a/b/c/rl/70/app-1.0"});
}

// The launch path as a library writes it when it fills the whole buffer.
std::string Unterminated(const std::string& path)
{
    std::string filled;
    for (size_t i = 0; i < 1024; ++i)
        filled += path[i % path.size()];
    return filled;
}

// What stands in a library's place.
enum class File { Library, Missing, NotALibrary, Truncated };

// What the configuration-database source holds under the failure.
enum class Database { Whole, None, WithoutLaunchPaths, Unterminated, Readable, KeepsSessions };
// What the installed-products source answers under the failure.
enum class Products { Whole, Before, None };

struct Scenario
{
    const char* title;
    // The library files: the build of the stand-in to copy, or what else.
    File databaseFile = File::Library;
    const wchar_t* database = L"sorvic_vesk.dll";
    File installerFile = File::Library;
    const wchar_t* installer = L"OKM.dll";
    std::string databaseFaults;
    std::string installerFaults;
    bool noDatabaseData = false;
    bool noProductsList = false;
    Database databaseHolds = Database::Whole;
    Products productsAnswer = Products::Whole;

    bool LibraryFile() const
    {
        return databaseFile != File::Library || installerFile != File::Library ||
               database != std::wstring(L"sorvic_vesk.dll") || installer != std::wstring(L"OKM.dll");
    }
};

std::string Fault(const std::string& entry, const std::string& action, const std::string& argument = "",
                  const std::string& match = "")
{
    std::string line = "fault\t" + entry + "\t" + action;
    if (!argument.empty())
        line += "\t" + argument;
    if (!match.empty())
        line += "\t" + match;
    return line + "\n";
}

std::vector<Scenario> MakeScenarios()
{
    std::vector<Scenario> scenarios;
    const auto add = [&scenarios](Scenario scenario) { scenarios.push_back(scenario); };
    const auto database = [](const char* title, std::string faults, Database holds) {
        Scenario s;
        s.title = title;
        s.databaseFaults = std::move(faults);
        s.databaseHolds = holds;
        return s;
    };
    const auto installer = [](const char* title, std::string faults, Products answer) {
        Scenario s;
        s.title = title;
        s.installerFaults = std::move(faults);
        s.productsAnswer = answer;
        return s;
    };
    const auto file = [](const char* title, bool ofDatabase, File what, const wchar_t* build) {
        Scenario s;
        s.title = title;
        (ofDatabase ? s.databaseFile : s.installerFile) = what;
        (ofDatabase ? s.database : s.installer) = build;
        if (ofDatabase)
            s.databaseHolds = Database::None;
        else
            s.productsAnswer = Products::None;
        return s;
    };
    // Interleaved, so that the quick form's first inputs meet every kind.
    add(file("database library missing", true, File::Missing, L""));
    add(installer("installer: every call fails", "every result 5\n", Products::Before));
    add(database("open session fails", Fault("zrkOpenSessionNoCreate", "result", "5"), Database::None));
    add(file("installer library missing", false, File::Missing, L""));
    add(installer("installer: every call throws", "every throw\n", Products::Before));
    add(database("open session throws", Fault("zrkOpenSessionNoCreate", "throw"), Database::None));
    add(file("database file is no library", true, File::NotALibrary, L""));
    add(installer("installer: success without a text", "every result 0\n", Products::None));
    add(database("open session writes a handle, then fails", Fault("zrkOpenSessionNoCreate", "handle-and-fail", "9"),
                 Database::None));
    add(file("installer file is no library", false, File::NotALibrary, L""));
    add(installer("installer: length 0 reported", "every length 0\n", Products::Before));
    add(database("close session fails", Fault("zrkCloseSession", "result", "5"), Database::KeepsSessions));
    add(file("database library cut short", true, File::Truncated, L"sorvic_vesk.dll"));
    add(installer("installer: length 4294967295 reported", "every length 4294967295\n", Products::Before));
    add(database("close session throws", Fault("zrkCloseSession", "throw"), Database::Whole));
    add(file("installer library cut short", false, File::Truncated, L"OKM.dll"));
    add(installer("installer: 40000000 units asked for", "every length 40000000\n", Products::Before));
    add(database("subdomains fail", Fault("zrkGetDomainDataSubdomains", "result", "5"), Database::None));
    add(file("installer library without its entry point", false, File::Library, L"okm-no-entry\\OKM.dll"));
    add(installer("installer: no terminator", "every no-nul\n", Products::Whole));
    add(database("subdomains null", Fault("zrkGetDomainDataSubdomains", "null"), Database::None));
    add(file("database library without sessions", true, File::Library, L"sorvic_vesk_without_sessions.dll"));
    add(installer("installer: a longer list at every call", "every grow 100\n", Products::Whole));
    add(database("subdomains throw", Fault("zrkGetDomainDataSubdomains", "throw"), Database::None));
    {
        Scenario s = file("database library without the product database", true, File::Library,
                          L"sorvic_vesk_without_product.dll");
        s.databaseHolds = Database::WithoutLaunchPaths;
        add(s);
    }
    {
        Scenario s;
        s.title = "installer: no list to serve";
        s.noProductsList = true;
        s.productsAnswer = Products::Before;
        add(s);
    }
    add(database("keys fail", Fault("zrkGetDomainDataKeys", "result", "5"), Database::None));
    {
        Scenario s = file("database library that imports a library beside it", true, File::Library,
                          L"sorvic_vesk_with_dependency.dll");
        s.databaseHolds = Database::Whole;
        add(s);
    }
    add(database("group keys fail", Fault("zrkGetDomainDataKeys", "result", "5", "/sorvic/relayo/groups"),
                 Database::Whole));
    add(database("keys null", Fault("zrkGetDomainDataKeys", "null"), Database::Readable));
    add(database("keys throw", Fault("zrkGetDomainDataKeys", "throw"), Database::None));
    add(database("values fail", Fault("zrkGetDomainData", "result", "5"), Database::None));
    add(database("values null", Fault("zrkGetDomainData", "null"), Database::None));
    add(database("values throw", Fault("zrkGetDomainData", "throw"), Database::None));
    add(database("specifier values fail", Fault("zrkGetDomainData", "result", "5", "\tSpecifier"), Database::Readable));
    add(database("configuration time fails", Fault("zrkGetLastModTime", "result", "5"), Database::Whole));
    add(database("configuration time throws", Fault("zrkGetLastModTime", "throw"), Database::Whole));
    add(database("configuration time moves while read", Fault("zrkGetLastModTime", "move", "77"), Database::Whole));
    add(database("product time fails", Fault("zltGetLastModTime", "result", "5"), Database::Whole));
    add(database("product time throws", Fault("zltGetLastModTime", "throw"), Database::Whole));
    add(database("product time moves while read", Fault("zltGetLastModTime", "move", "88"), Database::Whole));
    add(database("launch paths fail", Fault("zltGetAppLaunchPath", "result", "5"), Database::WithoutLaunchPaths));
    add(database("launch paths throw", Fault("zltGetAppLaunchPath", "throw"), Database::WithoutLaunchPaths));
    add(database("launch paths unterminated", Fault("zltGetAppLaunchPath", "unterminated"), Database::Unterminated));
    add(database("watched folder changes while read", Fault("zrkOpenSessionNoCreate", "create-file",
                                                            "made while reading.txt"),
                 Database::Whole));
    {
        Scenario s;
        s.title = "no database to serve (during a refresh an empty one: the library keeps its file open)";
        s.noDatabaseData = true;
        s.databaseHolds = Database::None;
        add(s);
    }
    return scenarios;
}

const std::vector<Scenario>& Scenarios()
{
    static const std::vector<Scenario> scenarios = MakeScenarios();
    return scenarios;
}

// The inputs: every scenario met at load, and those that can come later
// also during a refresh.
struct Input
{
    const Scenario* scenario;
    bool duringRefresh;
};

std::vector<Input> Inputs()
{
    std::vector<Input> inputs;
    for (const Scenario& scenario : Scenarios()) {
        inputs.push_back({&scenario, false});
        if (!scenario.LibraryFile())
            inputs.push_back({&scenario, true});
    }
    return inputs;
}

class FailingRun
{
public:
    FailingRun(ChildRun& run, const Input& input)
        : run_(run), input_(input), scenario_(*input.scenario),
          scene_(HostScene::Libraries{L"", L""})
    {
    }

    void Run()
    {
        if (!Ready(run_, scene_, nullptr))
            return;
        scene_.WriteManifest(Specifiers::Common, L"m.xml", ManifestText(kManifest));
        PlaceLibraries(true);
        Serve(!input_.duringRefresh);
        if (input_.duringRefresh)
            DuringRefresh();
        else
            AtLoad();
    }

private:
    // The libraries of the scenario, or (faulty false) good ones in place
    // of those it spoils.
    void PlaceLibraries(bool faulty)
    {
        if (SpoilsDatabase())
            Place(scene_.Database().LibraryPath(), faulty ? scenario_.databaseFile : File::Library,
                  faulty ? scenario_.database : L"sorvic_vesk.dll");
        else if (faulty)
            Place(scene_.Database().LibraryPath(), File::Library, L"sorvic_vesk.dll");
        if (faulty && std::wstring(scenario_.database) == L"sorvic_vesk_with_dependency.dll")
            tnfoundation::testing::CopyStandIn(L"vesk_dependency.dll", scene_.DatabaseFolder(), L"vesk_dependency.dll");
        if (SpoilsInstaller())
            Place(scene_.Installer().LibraryPath(), faulty ? scenario_.installerFile : File::Library,
                  faulty ? scenario_.installer : L"OKM.dll");
        else if (faulty)
            Place(scene_.Installer().LibraryPath(), File::Library, L"OKM.dll");
    }

    bool SpoilsDatabase() const
    {
        return scenario_.databaseFile != File::Library || scenario_.database != std::wstring(L"sorvic_vesk.dll");
    }

    bool SpoilsInstaller() const
    {
        return scenario_.installerFile != File::Library || scenario_.installer != std::wstring(L"OKM.dll");
    }

    static void Place(const std::wstring& path, File file, const std::wstring& build)
    {
        HostScene::DeleteFileRetried(path);
        switch (file) {
        case File::Library:
            ::CopyFileW(tnfoundation::testing::StandInPath(build).c_str(), path.c_str(), FALSE);
            break;
        case File::Missing:
            break;
        case File::NotALibrary:
            tnfoundation::testing::WriteFileBytes(path, "this is no library\r\n");
            break;
        case File::Truncated: {
            const std::wstring whole = path + L".whole";
            ::CopyFileW(tnfoundation::testing::StandInPath(build).c_str(), whole.c_str(), FALSE);
            HANDLE source = ::CreateFileW(whole.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            std::string start(4096, '\0');
            DWORD read = 0;
            ::ReadFile(source, &start[0], static_cast<DWORD>(start.size()), &read, nullptr);
            ::CloseHandle(source);
            ::DeleteFileW(whole.c_str());
            start.resize(read);
            tnfoundation::testing::WriteFileBytes(path, start);
            break;
        }
        }
    }

    // The data files, with (faulty) or without the scenario's faults.
    void Serve(bool faulty)
    {
        const bool noDatabase = faulty && scenario_.noDatabaseData;
        const bool noList = faulty && scenario_.noProductsList;
        const std::wstring data = scene_.DatabaseFolder() + L"\\vesk.tsv";
        const std::wstring list = scene_.InstallerFolder() + L"\\products.xml";
        // The library keeps its data file open once it found it: during a
        // refresh an empty file stands for none.
        if (noDatabase && !input_.duringRefresh)
            HostScene::DeleteFileRetried(data);
        else if (noDatabase)
            scene_.Database().WriteData("");
        else
            scene_.Database().WriteData(VeskLine({"config-time", std::to_string(++time_)}) +
                                        (faulty ? scenario_.databaseFaults : "") + DatabaseLines());
        if (noList)
            HostScene::DeleteFileRetried(list);
        else
            scene_.Installer().WriteList(ProductsText(kProducts));
        scene_.Installer().WriteFaults(faulty ? scenario_.installerFaults : "");
        scene_.StampDatabase();
    }

    // Refers to the loadable stand-ins in place, so that the figures leave
    // out what their own run-time keeps when loaded afresh.
    void Pin()
    {
        for (const std::wstring& library : Libraries())
            pins_.push_back(::LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    }

    void Unpin()
    {
        for (HMODULE pin : pins_) {
            if (pin)
                ::FreeLibrary(pin);
        }
        pins_.clear();
    }

    // With no instance left and no pin: the library gave back every
    // reference it took.
    void ExpectUnloaded()
    {
        for (const std::wstring& library : Libraries()) {
            if (::GetModuleHandleW(library.c_str()))
                Wrong("a run-time library stays loaded after its last instance; ");
        }
    }

    std::vector<std::wstring> Libraries() const
    {
        return {scene_.Database().LibraryPath(), scene_.Installer().LibraryPath()};
    }

    void AtLoad()
    {
        Pin();
        Repeat([this] { Cycle(true); });
        if (scenario_.LibraryFile()) {
            // Loaded once: a library that did not load stays missing for the
            // instance's life, however its file changes meanwhile.
            {
                Instance controller;
                Check(controller, true, "at load");
                if (scenario_.databaseFile != File::Library || scenario_.installerFile != File::Library) {
                    PlaceLibraries(false);
                    Check(controller, true, "after the file was mended, in the same instance");
                }
            }
            Unpin();
            ExpectUnloaded();
            PlaceLibraries(false);
            {
                Instance mended;
                Check(mended, false, "in a new instance with whole libraries");
            }
        } else {
            Instance controller;
            Check(controller, true, "at load");
            Serve(false);
            Check(controller, false, "once the failure was gone");
        }
        Unpin();
        ExpectUnloaded();
    }

    void DuringRefresh()
    {
        Pin();
        {
            Instance controller;
            Check(controller, false, "before the failure");
            Serve(true);
            Repeat([&] {
                scene_.StampDatabase();
                Check(controller, true, "during a refresh");
            });
            Serve(false);
            Check(controller, false, "once the failure was gone");
        }
        Unpin();
        ExpectUnloaded();
    }

    // The failure met again and again, measured after the warm-up. A library
    // that keeps the session of every failed close grows by itself: that one
    // is not measured.
    template <class Meet>
    void Repeat(Meet meet)
    {
        for (int i = 0; i < kWarmUps; ++i)
            meet();
        const bool measured = scenario_.databaseHolds != Database::KeepsSessions;
        if (measured)
            run_.Measure(kWarmedUp);
        for (int i = 0; i < kRepeats; ++i) {
            meet();
            if (measured && (i + 1) * 4 == kRepeats * 2)
                run_.Measure(kHalf);
            if (measured && (i + 1) * 4 == kRepeats * 3)
                run_.Measure(kThreeQuarters);
        }
        if (measured)
            run_.Measure(kEnd);
        else
            run_.Note(std::string(scenario_.title) + ": not measured, the library keeps every unclosed session");
    }

    void Cycle(bool faulty)
    {
        Instance controller;
        Check(controller, faulty, "at load");
    }

    // The answers with (faulty) or without the failure in force.
    void Check(const Instance& controller, bool faulty, const char* when)
    {
        if (!controller.Get()) {
            Wrong(std::string("no instance ") + when + "; ");
            return;
        }
        ITarnelController& c = *controller.Get();
        std::string wrong;
        CheckDatabase(c, faulty ? scenario_.databaseHolds : Database::Whole, wrong);
        // Nothing stands before a failure met at load.
        Products products = faulty ? scenario_.productsAnswer : Products::Whole;
        if (products == Products::Before && !input_.duringRefresh)
            products = Products::None;
        const std::vector<std::string> listed = Sorted(TargetSpecifiers(c, true, wrong));
        const std::vector<std::string> expected = products == Products::None ? std::vector<std::string>()
                                                                             : SortedSpecifierTexts(kProducts);
        if (listed != expected)
            wrong += "products " + Joined(listed) + ", expected " + Joined(expected) + "; ";
        if (products != Products::None && AppPath(c, "ABC", true, wrong) != kProducts[0].path)
            wrong += "GetAppPathEx(ABC) wrong; ";
        // A close that failed leaves its session in the library for good.
        const int open = OpenSessions();
        if (open > 0 && scenario_.databaseHolds != Database::KeepsSessions)
            wrong += std::to_string(open) + " sessions left open; ";
        if (!wrong.empty())
            Wrong(std::string(when) + ": " + wrong);
    }

    // Of the database stand-in, while it is loaded.
    int OpenSessions() const
    {
        if (!::GetModuleHandleW(scene_.Database().LibraryPath().c_str()))
            return 0;
        return scene_.Database().OpenSessions();
    }

    void CheckDatabase(ITarnelController& c, Database holds, std::string& wrong)
    {
        std::vector<Known> records;
        switch (holds) {
        case Database::Whole:
        case Database::KeepsSessions:
            records = {kApp, kTool, kViewer};
            break;
        case Database::None:
            break;
        case Database::WithoutLaunchPaths:
            records = {kTool, kBuiltViewer};
            break;
        case Database::Unterminated:
            records = {kApp, kTool, kViewer};
            records[0].path = Unterminated(kApp.path);
            records[2].path = Unterminated(kViewer.path);
            break;
        case Database::Readable: {
            // What a failed read of the keys leaves: records without their
            // specifiers, but only ever those and whole ones.
            const std::vector<std::string> listed = TargetSpecifiers(c, false, wrong);
            for (const std::string& text : listed) {
                if (!text.empty() && text != SpecifierText(kManifest) && text != SpecifierText(kApp) &&
                    text != SpecifierText(kTool) && text != SpecifierText(kViewer))
                    wrong += "listed " + Printable(text) + "; ";
            }
            if (listed.size() > 4)
                wrong += "listed " + Joined(listed) + "; ";
            return;
        }
        }
        records.push_back(kManifest);
        const std::vector<std::string> listed = Sorted(TargetSpecifiers(c, false, wrong));
        if (listed != SortedSpecifierTexts(records))
            wrong += "listed " + Joined(listed) + ", expected " + Joined(SortedSpecifierTexts(records)) + "; ";
        for (const Known& record : {kApp, kTool, kViewer, kManifest}) {
            const std::vector<std::string> allowed = AllowedPaths(record.name, records);
            const std::string path = AppPath(c, record.name.c_str(), false, wrong);
            if (std::find(allowed.begin(), allowed.end(), path) == allowed.end())
                wrong += "GetAppPath(" + record.name + ") gave " + Printable(path) + "; ";
        }
    }

    void Wrong(const std::string& what)
    {
        run_.Fail(run_.Arguments().first, std::string(scenario_.title) +
                                              (input_.duringRefresh ? " (during a refresh)" : " (at load)") + ": " +
                                              what,
                  "");
    }

    ChildRun& run_;
    Input input_;
    const Scenario& scenario_;
    HostScene scene_;
    std::vector<HMODULE> pins_;
    uint64_t time_ = 1;
};

// The structured exceptions: where each stand-in raises one.
struct Crash
{
    const char* title;
    std::string databaseFaults;
    std::string installerFaults;
    bool ex;
};

const Crash kCrashes[] = {
    {"installer library's entry point", "", "every crash\n", true},
    {"database library's change test", Fault("zrkGetLastModTime", "crash"), "", false},
    {"database library's subdomains, during a refresh", Fault("zrkGetDomainDataSubdomains", "crash"), "", false},
    {"database library's launch paths, during a refresh", Fault("zltGetAppLaunchPath", "crash"), "", false},
};

}  // namespace

uint64_t FailingLibraryInputs()
{
    return Inputs().size();
}

int RunFailingLibraryCampaign(ChildRun& run)
{
    const std::vector<Input> inputs = Inputs();
    const uint64_t index = run.Arguments().first;
    run.Begin(index);
    FailingRun(run, inputs[static_cast<size_t>(index % inputs.size())]).Run();
    run.Done();
    return run.Finish();
}

std::string DescribeFailingLibraryInput(uint64_t index)
{
    const std::vector<Input> inputs = Inputs();
    const Input& input = inputs[static_cast<size_t>(index % inputs.size())];
    return std::string(input.scenario->title) + (input.duringRefresh ? ", during a refresh" : ", at load");
}

uint64_t LibraryCrashInputs()
{
    return sizeof kCrashes / sizeof kCrashes[0];
}

int RunLibraryCrashCampaign(ChildRun& run)
{
    const uint64_t index = run.Arguments().first;
    const Crash& crash = kCrashes[index % LibraryCrashInputs()];
    run.Begin(index);
    HostScene scene;
    scene.Database().WriteData(VeskLine({"config-time", "1"}) + DatabaseLines());
    scene.Installer().WriteList(ProductsText(kProducts));
    Instance controller;
    if (controller.Get()) {
        // The fault comes after a first good answer, as a refresh meets it.
        controller->IsAppInstalled("app");
        scene.Database().WriteData(VeskLine({"config-time", "2"}) + crash.databaseFaults + DatabaseLines());
        scene.Installer().WriteFaults(crash.installerFaults);
        scene.StampDatabase();
        if (crash.ex)
            controller->IsAppInstalledEX("ABC");
        else
            controller->IsAppInstalled("app");
    }
    run.Fail(index, std::string(crash.title) + ": the host survived a structured exception", "");
    run.Done();
    return run.Finish();
}

std::string DescribeLibraryCrashInput(uint64_t index)
{
    return kCrashes[index % LibraryCrashInputs()].title;
}

}  // namespace stress
