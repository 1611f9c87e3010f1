// Configuration databases as the platform-services library serves them,
// through the operations without the Ex suffix: random applications (some
// that the layout skips), groups, launch and configuration paths, and often
// faults of the library's entry points (failing results, null lists and
// texts, exceptions, sessions that fail after opening, unterminated launch
// paths, times that move while a refresh reads) or lines of garbage. A clean
// database must list exactly its applications beside the manifests; under
// faults any list will do, but no session may stay open; and once the
// faults are gone the next answer must be exact again.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Campaigns.h"
#include "CatalogueText.h"
#include "HostCalls.h"
#include "HostScene.h"
#include "Oracle.h"
#include "support/UTF8Text.h"
#include "support/VeskStandInCopy.h"

namespace stress {

namespace {

using tnfoundation::testing::VeskLine;

const char* const kGroups = tnfoundation::testing::kVeskGroups;
const char* const kNames[] = {"app", "tool", "x", "Viewer", "ed\xC3\xA9", "App"};
const char* const kVersions[] = {"1", "1.0", "2.3.4", "10.0.1", "0x10", "010", "1.2.3.4", "", "beta"};
const char* const kLocales[] = {"en_US", "de_DE", ""};
const char* const kGroupNames[] = {"rl/50", "rl/60", "rl/70"};
// Records the manifests add, under names no database application has.
const Known kManifests[] = {{"manifestapp", "1.0", "", "", "C:\\manifest\\app.exe"},
                            {"manifesttool", "2", "en_US", "", "C:\\manifest\\tool.exe"}};

struct DatabaseInput
{
    std::string lines;  // the clean database
    std::string dirt;   // fault lines and garbage; empty for a clean input
    std::vector<Known> records;  // of the clean database, in its order
    std::string steps;
};

std::string Join(const std::vector<std::string>& parts, char separator)
{
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i)
        joined += (i ? std::string(1, separator) : "") + parts[i];
    return joined;
}

// The executable's path from the application's keys, as the layout defines it.
std::string BuiltPath(const std::string& configPath, const std::string& basename, const std::string& extension,
                      bool shellTool)
{
    if (basename.empty() || configPath.empty())
        return std::string();
    std::string folder = configPath;
    if (folder.find('.') != std::string::npos) {
        for (int cut = 0; cut < 2 && !folder.empty(); ++cut) {
            const size_t backslash = folder.find_last_of('\\');
            folder = backslash == std::string::npos ? std::string() : folder.substr(0, backslash);
        }
    }
    if (folder.empty())
        return std::string();
    return folder + "\\" + basename + "." + (!extension.empty() ? extension : shellTool ? "bat" : "exe");
}

// The group of the first group (in name order) with an entry (in byte order)
// whose name, version text and locale are the record's.
std::string GroupOf(const std::map<std::string, std::set<std::string>>& groups, const Known& record)
{
    for (const auto& group : groups) {
        for (const std::string& entry : group.second) {
            const Known named = ParseSpecifierText(entry);
            if (named.name == record.name && named.version == record.version && named.locale == record.locale)
                return group.first;
        }
    }
    return std::string();
}

std::string SpecifierOf(Random& random)
{
    std::vector<std::string> parts = {random.Pick(kNames)};
    for (const std::string& part : {std::string(random.Pick(kVersions)), std::string(random.Pick(kLocales))}) {
        if (part.empty() || random.OneIn(3))
            break;
        parts.push_back(part);
    }
    if (parts.size() == 3 && random.OneIn(4))
        parts.push_back(random.Pick(kGroupNames));  // replaced by the group the entries give
    std::string text = Join(parts, '-');
    if (random.OneIn(12))
        text = "a-b-c-d-e";  // five pieces: an empty record
    if (random.OneIn(12))
        text = "-" + text + "--";
    return text;
}

DatabaseInput MakeDatabaseInput(Random& random)
{
    DatabaseInput input;
    std::string& lines = input.lines;
    std::vector<std::string> specifiers;
    std::map<std::string, std::set<std::string>> groups;
    struct App
    {
        std::string specifier, launch, config, basename, extension;
        bool shellTool = false, listed = true;
    };
    std::vector<App> apps(static_cast<size_t>(random.Below(10)));
    for (size_t i = 0; i < apps.size(); ++i) {
        App& app = apps[i];
        const std::string subdomain = (random.OneIn(10) ? "Tool" : "{") + std::to_string(i) + "}";
        const std::string code = "code" + std::to_string(i);
        app.specifier = SpecifierOf(random);
        const uint64_t paths = random.Below(4);
        if (paths != 1)
            app.launch = random.OneIn(20) ? std::string(1100, 'L') : "C:\\db\\" + std::to_string(i) + ".exe";
        if (paths != 0) {
            app.config = random.Pick(std::vector<std::string>{"D:\\Apps\\T" + std::to_string(i),
                                                              "D:\\Apps\\T" + std::to_string(i) + "\\cfg\\t.cfg",
                                                              "t.cfg", "D:\\x.cfg"});
            app.basename = random.OneIn(6) ? "" : "t" + std::to_string(i);
            app.extension = random.Pick(std::vector<std::string>{"", "", "exe", "com"});
            app.shellTool = random.OneIn(4);
        }
        lines += VeskLine({"subdomain", subdomain});
        if (!app.launch.empty())
            lines += VeskLine({"launch", subdomain, app.launch});
        if (!app.config.empty())
            lines += VeskLine({"value", subdomain, "QLVConfigPath", app.config});
        const bool hasCode = !random.OneIn(10);
        if (hasCode)
            lines += VeskLine({"value", subdomain, "RelayoCode", code});
        lines += VeskLine({"value", code, "Specifier", app.specifier});
        lines += VeskLine({"value", code, "DisplayName", "Display " + std::to_string(i)});
        if (!app.basename.empty())
            lines += VeskLine({"value", code, "ExecutableBasename", app.basename});
        if (!app.extension.empty())
            lines += VeskLine({"value", code, "ExecutableExtensionWin", app.extension});
        lines += VeskLine({"value", code, "IsShellTool", app.shellTool ? "true" : random.Pick(kVersions)});
        const bool hasLaunch = !app.launch.empty() && app.launch.size() < 1024;
        app.listed = subdomain[0] == '{' && hasCode && (hasLaunch || !app.config.empty());
        if (!hasLaunch)
            app.launch.clear();
        specifiers.push_back(app.specifier);
    }
    for (size_t i = 0, entries = random.Below(6); i < entries; ++i) {
        const std::string group = random.Pick(kGroupNames);
        const std::string entry = specifiers.empty() || random.OneIn(4) ? SpecifierOf(random) : random.Pick(specifiers);
        const std::string value = random.OneIn(6) ? "a/b/" + entry : "/s//r/g/" + group + "/" + entry + "/x";
        lines += VeskLine({"value", kGroups, "entry" + std::to_string(i), value});
        const std::vector<std::string> pieces = Pieces(value, '/');
        if (pieces.size() >= 6)
            groups[pieces[3] + "/" + pieces[4]].insert(pieces[5]);
    }
    for (const App& app : apps) {
        if (!app.listed)
            continue;
        Known record = ParseSpecifierText(app.specifier);
        record.path = !app.launch.empty() ? app.launch
                                          : BuiltPath(app.config, app.basename, app.extension, app.shellTool);
        record.group = GroupOf(groups, record);
        input.records.push_back(record);
    }
    input.steps = std::to_string(apps.size()) + " applications";

    if (random.OneIn(2)) {
        const char* const entries[] = {"zrkOpenSessionNoCreate", "zrkCloseSession",   "zrkGetDomainDataSubdomains",
                                       "zrkGetDomainDataKeys",   "zrkGetDomainData",  "zrkGetLastModTime",
                                       "zltGetLastModTime",      "zltGetAppLaunchPath"};
        for (int i = random.Between(1, 3); i > 0; --i) {
            const std::string entry = random.Pick(entries);
            std::vector<std::string> fault = {"fault", entry};
            switch (random.Below(7)) {
            case 0:
                // A close that fails keeps its session in the library for good:
                // that one is the failing-libraries campaign's.
                if (entry == "zrkCloseSession")
                    continue;
                fault.insert(fault.end(), {"result", random.Pick(std::vector<std::string>{"2", "5", "-1", "122"})});
                break;
            case 1:
                fault.push_back("null");
                break;
            case 2:
                fault.push_back("throw");
                break;
            case 3:
                fault.insert(fault.end(), {"handle-and-fail", "9"});
                break;
            case 4:
                fault.insert(fault.end(), {"move", std::to_string(random.Below(1000))});
                break;
            case 5:
                fault.push_back("unterminated");
                break;
            default:
                fault.insert(fault.end(), {"create-file", "made while reading.txt"});
                break;
            }
            // Aimed at one domain, key or subdomain now and then.
            if (random.OneIn(2) && entry == "zrkGetDomainData")
                fault.insert(fault.end(), {random.OneIn(2) ? "" : kGroups, random.Pick(std::vector<std::string>{
                                                                                "RelayoCode", "Specifier",
                                                                                "QLVConfigPath", "entry0"})});
            if (random.OneIn(2) && entry == "zrkGetDomainDataKeys")
                fault.push_back(random.OneIn(2) ? kGroups : "code0");
            std::string line;
            for (const std::string& field : fault)
                line += (line.empty() ? "" : "\t") + field;
            input.dirt += line + "\n";
        }
    }
    if (random.OneIn(6)) {
        for (int i = random.Between(1, 4); i > 0; --i) {
            const std::string garbage =
                random.Pick(std::vector<std::string>{"subdomain", "value\t{0}", "value\tcode0\tSpecifier", "launch",
                                                     "fault\tzrkGetDomainData", "config-time\tx", ""}) +
                "\t" + random.Bytes(random.Below(40), 32, 255);
            input.dirt += garbage + "\n";
        }
    }
    if (!input.dirt.empty())
        input.steps += ", with\n" + input.dirt;
    return input;
}

class DatabaseRun
{
public:
    explicit DatabaseRun(ChildRun& run) : run_(run) {}

    int Run()
    {
        for (size_t i = 0; i < sizeof kManifests / sizeof kManifests[0]; ++i)
            scene_.WriteManifest(Specifiers::Common, L"m" + std::to_wstring(i) + L".xml", ManifestText(kManifests[i]));
        Instance controller;
        if (!Ready(run_, scene_, &controller))
            return run_.Finish();
        ForEachInput(run_, 300, [&](uint64_t index, Random& random) { Try(*controller.Get(), index, random); },
                     [&] { Settle(*controller.Get()); });
        return run_.Finish();
    }

private:
    // A database of its own time, in a folder of its own time, so that the
    // change test cannot miss it whatever times a fault moved.
    void Serve(const std::string& lines)
    {
        ++time_;
        scene_.Database().WriteData(tnfoundation::testing::VeskTimes(time_, time_) + lines);
        scene_.StampDatabase();
    }

    // A database of one application, read as often as the library keeps
    // closed sessions, and a lookup that names nothing: what both hold then
    // is the same whatever came before.
    void Settle(ITarnelController& controller)
    {
        std::string unused;
        for (int i = 0; i < 8; ++i) {
            Serve(tnfoundation::testing::VeskApp("{s}", "codes", "settled-1", "C:\\nowhere\\settled.exe"));
            TargetSpecifiers(controller, false, unused);
        }
        controller.IsAppInstalled("none");
        scene_.Database().ClearCalls();
    }

    void Try(ITarnelController& controller, uint64_t index, Random& random)
    {
        const DatabaseInput input = MakeDatabaseInput(random);
        std::string wrong;
        std::vector<Known> candidates = input.records;
        candidates.insert(candidates.end(), std::begin(kManifests), std::end(kManifests));
        if (!input.dirt.empty()) {
            Serve(input.dirt + input.lines);
            for (const std::string& text : TargetSpecifiers(controller, false, wrong)) {
                if (text.size() > 4096)
                    wrong += "a listed text of " + std::to_string(text.size()) + " bytes; ";
            }
            CheckSessions("under faults", wrong);
        }
        Serve(input.lines);
        const std::vector<std::string> expected = SortedSpecifierTexts(candidates);
        const std::vector<std::string> listed = Sorted(TargetSpecifiers(controller, false, wrong));
        if (listed != expected)
            wrong += "listed " + Joined(listed) + ", expected " + Joined(expected) + "; ";
        for (size_t i = 0; i < 3 && !input.records.empty(); ++i) {
            const std::string& name = input.records[static_cast<size_t>(random.Below(input.records.size()))].name;
            if (name.empty())
                continue;
            const std::vector<std::string> allowed = AllowedPaths(name, candidates);
            const std::string path = AppPath(controller, name.c_str(), false, wrong);
            if (std::find(allowed.begin(), allowed.end(), path) == allowed.end())
                wrong += "GetAppPath(" + Printable(name) + ") gave " + Printable(path) + ", expected one of " +
                         Joined(allowed) + "; ";
            if (controller.IsAppInstalled(name.c_str()) != !path.empty())
                wrong += "IsAppInstalled(" + Printable(name) + ") differs from its path; ";
        }
        CheckSessions("", wrong);
        scene_.Database().ClearCalls();  // the library's own record of them would grow
        if (!wrong.empty())
            run_.Fail(index, wrong, "made: " + input.steps + "\n--- database ---\n" + input.dirt + input.lines);
    }

    void CheckSessions(const char* when, std::string& wrong)
    {
        const int open = scene_.Database().OpenSessions();
        if (open != 0)
            wrong += std::to_string(open) + " sessions left open " + when + "; ";
    }

    ChildRun& run_;
    HostScene scene_{HostScene::Libraries{L"sorvic_vesk.dll", L""}};
    int time_ = 1000;
};

}  // namespace

int RunDatabaseCampaign(ChildRun& run)
{
    return DatabaseRun(run).Run();
}

std::string DescribeDatabaseInput(uint64_t inputSeed)
{
    Random random(inputSeed);
    const DatabaseInput input = MakeDatabaseInput(random);
    return "made: " + input.steps + "\n--- database ---\n" + input.dirt + input.lines;
}

}  // namespace stress
