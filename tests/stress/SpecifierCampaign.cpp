// Random specifiers through every operation, against a catalogue laid out
// from the run's seed: configuration-database applications, manifests in
// both folders (two of them equivalent to database records), installed
// products, and in each source one record whose path is this program, which
// runs. Every answer must be what the rules allow on that catalogue: a path
// of a record they may choose or, when they choose none, no answer; a record
// runs only when its path is this program's; nothing that is no program
// starts.
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "Campaigns.h"
#include "CatalogueText.h"
#include "HostCalls.h"
#include "HostScene.h"
#include "Oracle.h"
#include "support/ModuleFolder.h"
#include "support/OKMStandInCopy.h"
#include "support/UTF8Text.h"
#include "support/VeskStandInCopy.h"

namespace stress {

namespace {

using tnfoundation::testing::WideToUTF8;

// The process operations walk the system's process list, 3 to 4 ms under
// Wine each: every specifier goes through the lookups and launches, every
// sixteenth also through them.
constexpr uint64_t kProcessEvery = 16;
// The longest specifier made, in bytes.
constexpr size_t kLongest = 260000;

// None of these holds a dash, which joins the parts of a specifier. The fourth literal is split
// because f and e are hex digits: in one piece, the escape for the byte BC would run on into them.
const char* const kNames[] = {"app", "App", "tool", "x", "pr\xC3\xBC" "fer", "\xE6\x97\xA5\xE6\x9C\xAC",
                              "a b", "ed.it"};
// VersionLike cuts these at the dots, so they differ in their number of pieces: 1.2.3 can become 1
// or 1.2, while 7 has no second piece to lose.
const char* const kVersions[] = {"1", "1.0", "1.2", "1.2.3", "2.0.0", "10.0.1", "0x10", "010", "7", "2"};
const char* const kLocales[] = {"", "en_US", "de_DE"};
const char* const kGroups[] = {"", "rl/60", "rl/70"};

// The file name is appended straight to the folder, so the folder has to end in a separator. The
// name is fixed here and again in CheckByName, so the program must be built as tarnel_stress.exe.
std::string OwnPath()
{
    return WideToUTF8(tnfoundation::testing::ModuleFolder(nullptr) + L"tarnel_stress.exe");
}

Known RandomRecord(Random& random, const std::string& path)
{
    // Braces evaluate their elements from left to right, so name, version and locale take their
    // draws in that order and a seed gives the same record again.
    Known record{random.Pick(kNames), random.Pick(kVersions), random.Pick(kLocales), "", path};
    // A group is drawn only beside a locale, the part before it in a specifier. The draw can still
    // pick the empty group, so about 4 records in 27 end up with one.
    if (!record.locale.empty() && random.OneIn(3))
        record.group = random.Pick(kGroups);
    return record;
}

// Lets the constructor redraw a record until it clashes with nothing laid out so far. Empty lists
// match nothing, and the pointers must not be null.
bool EquivalentToAny(const Known& record, std::initializer_list<const std::vector<Known>*> lists)
{
    for (const std::vector<Known>* list : lists) {
        for (const Known& other : *list) {
            if (Equivalent(record, other))
                return true;
        }
    }
    return false;
}

// The catalogue of a run: the same in every child and every replay.
struct Catalogue
{
    std::vector<Known> database;
    std::vector<Known> common;
    std::vector<Known> user;
    std::vector<Known> products;
    std::vector<Known> merged;  // what the operations without Ex resolve against
    std::vector<Known> all;     // every record, for specifiers made from them

    // The order of the steps matters: the manifests are checked against the finished random
    // database records, and the merged list needs all of both. Any added, dropped or moved draw
    // changes every later record for the same seed.
    explicit Catalogue(uint64_t seed)
    {
        Random random(seed ^ 0xCA7A1061E5ull);
        for (int i = 0; i < 20; ++i) {
            // The index makes each path unique within the catalogue, so a returned path tells
            // which record was chosen.
            database.push_back(RandomRecord(random, "C:\\nowhere\\db" + std::to_string(i) + ".exe"));
            database.back().group.clear();  // the layout has no groups: the database's records get none
        }
        database.push_back({"stressself", "1.0", "", "", OwnPath()});
        for (int i = 0; i < 12; ++i) {
            // Equivalent to none before it, so that which of two the merge
            // keeps never depends on the folder's listing order.
            Known record;
            do {
                record = RandomRecord(random, "C:\\nowhere\\m" + std::to_string(i) + ".exe");
                // Records 3, 7 and 11 get a suffix that the name table lacks. With app-dash the
                // name itself holds the separator, so a specifier made from it has one part more
                // than the record has fields.
                if (i % 4 == 3)
                    record.name += random.Pick(std::vector<std::string>{"-dash", " space", ".dot", "\xC3\xA9"});
            } while (EquivalentToAny(record, {&database, &common, &user}));
            (i % 3 == 2 ? user : common).push_back(record);
        }
        // Equivalent to database records: the database's stay.
        for (int i = 0; i < 2; ++i) {
            // The twin differs from its database record only in the path. If the manifest were
            // wrongly kept, its twin path would turn up as an answer.
            Known twin = database[static_cast<size_t>(i)];
            twin.path = "C:\\nowhere\\twin" + std::to_string(i) + ".exe";
            common.push_back(twin);
        }
        user.push_back({"stressself", "2.0", "", "", OwnPath()});
        const char* const codes[] = {"ABC", "abc", "tool", "x", "P7", "app"};
        for (int i = 0; i < 20; ++i) {
            Known record = RandomRecord(random, "C:\\nowhere\\p" + std::to_string(i) + ".exe");
            // Replaces the name that RandomRecord has already drawn. Codes differing only in case,
            // ABC and abc, are both in the table.
            record.name = random.Pick(codes);
            record.group.clear();
            products.push_back(record);
        }
        products.push_back({"SELF", "3", "", "", OwnPath()});
        std::vector<Known> manifests = common;
        manifests.insert(manifests.end(), user.begin(), user.end());
        // Has to follow the last change to the three lists: a record added later would be written
        // to the scene but be missing from what the answers are checked against.
        merged = Merged(database, manifests);
        for (const std::vector<Known>* part : {&merged, &products})
            all.insert(all.end(), part->begin(), part->end());
    }
};

std::string VersionLike(Random& random, const std::string& version)
{
    const std::vector<std::string> pieces = Pieces(version, '.');
    switch (random.Below(12)) {
    case 0:
        return pieces.empty() ? version : pieces[0];
    case 1:
        return pieces.size() < 2 ? version : pieces[0] + "." + pieces[1];
    case 2:
        return random.Pick(std::vector<std::string>{"x", "*", "latest", "?", "", "..", "1.x.3", "1..2"});
    case 3:
        return random.Pick(std::vector<std::string>{"0x1", "01", "+1", " 1", "1 ", "0x", "08", "1a"});
    case 4:
        // Values at and beyond the 32-bit limits: 2147483647 is the largest signed one and
        // 4294967296 is one past the largest unsigned one. The negative one brings its own dash,
        // so after app it reads app--2147483648, with an empty part.
        return random.Pick(std::vector<std::string>{"99999999999", "2147483647", "-2147483648", "4294967296"});
    case 5:
        return version + ".4";
    case 6:
        return std::to_string(random.Below(12)) + "." + std::to_string(random.Below(3));
    default:
        return version;
    }
}

// Of 100 specifiers, on average 45 are built from a record, 15 are raw bytes, 10 printable ASCII,
// 12 from a fixed list, 3 very long and 15 a name with bytes inserted. DescribeSpecifierInput
// repeats these draws to show an input, so they may depend on nothing but the generator and the
// catalogue.
std::string MakeSpecifier(Random& random, const Catalogue& catalogue)
{
    const uint64_t kind = random.Below(100);
    if (kind < 45) {
        const Known& record = random.Pick(catalogue.all);
        std::string name = record.name;
        // Halving counts bytes, not characters: the name with the umlaut has 7 bytes and is cut
        // after 3, in the middle of the two-byte character. A one-byte name becomes empty.
        if (random.OneIn(8))
            name = random.OneIn(2) ? name + "x" : name.substr(0, name.size() / 2);
        std::vector<std::string> parts = {name};
        // Parts are added only from left to right, since their position gives them their meaning:
        // a group can follow only where a locale, even an empty one, is already in place.
        if (!random.OneIn(5)) {
            parts.push_back(VersionLike(random, record.version));
            if (random.OneIn(2))
                parts.push_back(random.OneIn(4) ? random.Pick(kLocales) : record.locale);
            if (parts.size() == 3 && random.OneIn(3))
                parts.push_back(random.OneIn(3) ? random.Pick(kGroups) : record.group);
        }
        std::string text;
        // A doubled dash puts an empty part between two others, as in app--1.2, which moves the
        // version to the locale's place.
        for (size_t i = 0; i < parts.size(); ++i)
            text += (i ? (random.OneIn(10) ? "--" : "-") : "") + parts[i];
        if (random.OneIn(10))
            text = "-" + text + random.Pick(std::vector<std::string>{"-", "---", "-extra", "-a-b"});
        return text;
    }
    // The bytes run from 1 to 255. A zero would end the text at c_str() for the controller, while
    // the rules would still be applied to the whole string.
    if (kind < 60)
        return random.Bytes(1 + random.Below(64));
    if (kind < 70)
        return random.Bytes(1 + random.Below(32), 32, 126);
    if (kind < 82)
        return random.Pick(std::vector<std::string>{
            "", "-", "--", "----", "-----", ".", "..", "*", "?", "%s%n%x%p", "app-*", "app-1.*", "\\", "C:\\",
            "app.exe", "tarnel_stress.exe", "a-b-c-d-e", "a-b-c-d", "\xFF\xFE", "\xC0\x80", "\xED\xA0\x80",
            "\xF4\x90\x80\x80", "stressself", "SELF", "stressself-2", "app-", "-app"});
    if (kind < 85) {
        // From 10000 up to, but not including, kLongest.
        const size_t length = 10000 + random.Below(kLongest - 10000);
        switch (random.Below(4)) {
        case 0:
            return std::string(length, 'a');
        case 1:
            return std::string(length, '-');
        case 2: {
            std::string text;
            // Grows by two bytes, so an odd length ends one byte over; the largest, 259999, gives
            // exactly kLongest.
            while (text.size() < length)
                text += "a-";
            return text;
        }
        default:
            return random.Pick(catalogue.all).name + "-" + std::string(length, '1');
        }
    }
    std::string text = random.Pick(catalogue.all).name;
    // The position is a byte offset, the end included, so even a complete character can land
    // inside another one and break it. Three of the five insertions are incomplete sequences by
    // themselves.
    text.insert(static_cast<size_t>(random.Below(text.size() + 1)),
                random.Pick(std::vector<std::string>{"\xC3", "\x80", "\xE6\x97", "\xF0\x9F\x98\x80", "\xC3\xA9"}));
    return text;
}

// Gives an empty set when the snapshot fails; CheckByName then accepts no running name but this
// program's and the one the constructor adds.
std::set<std::string> RunningNames()
{
    std::set<std::string> names;
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return names;
    PROCESSENTRY32W entry;
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry))
        names.insert(WideToUTF8(entry.szExeFile));
    ::CloseHandle(snapshot);
    return names;
}

// The constructor lays the catalogue out in the scene and Run compares the controller's answers
// with it. The catalogue must stay unchanged in between, since it is both what was written and
// what is expected.
class SpecifierRun
{
public:
    explicit SpecifierRun(ChildRun& run)
        : run_(run), catalogue_(run.Arguments().seed), self_(OwnPath()), running_(RunningNames())
    {
        scene_.Database().WriteData(tnfoundation::testing::VeskTimes(1, 1) + DatabaseText(catalogue_.database));
        for (const auto& folder : {std::make_pair(Specifiers::Common, &catalogue_.common),
                                   std::make_pair(Specifiers::User, &catalogue_.user)}) {
            // The numbering starts again in each folder: Common gets m0 to m9 and User m0 to m4,
            // so the same file name occurs in both.
            for (size_t i = 0; i < folder.second->size(); ++i)
                scene_.WriteManifest(folder.first, L"m" + std::to_wstring(i) + L".xml",
                                     ManifestText((*folder.second)[i]));
        }
        scene_.Installer().WriteList(ProductsText(catalogue_.products));
        // A console host may start after the snapshot was taken, so its name is accepted whether
        // or not it was listed.
        running_.insert("conhost.exe");
    }

    int Run()
    {
        Instance controller;
        if (!Ready(run_, scene_, &controller))
            return run_.Finish();
        std::string wrong;
        // Both sides are sorted, so the order of the listing does not count, but a missing, extra
        // or repeated record does.
        const std::vector<std::string> listed = Sorted(TargetSpecifiers(*controller.Get(), false, wrong));
        const std::vector<std::string> laidOut = SortedSpecifierTexts(catalogue_.merged);
        if (listed != laidOut)
            wrong += "the catalogue lists " + Joined(listed) + ", laid out " + Joined(laidOut) + "; ";
        const std::vector<std::string> products = Sorted(TargetSpecifiers(*controller.Get(), true, wrong));
        if (products != SortedSpecifierTexts(catalogue_.products))
            wrong += "the products list " + Joined(products) + "; ";
        Settle(*controller.Get(), wrong);
        if (!wrong.empty())
            run_.Fail(run_.Arguments().first, wrong, "");
        // The generator that made the specifier goes on to choose the launch arguments in both
        // checks, so MakeSpecifier has to come first for an input to be described from its seed
        // alone.
        ForEachInput(run_, 200, [&](uint64_t index, Random& random) {
            const std::string specifier = MakeSpecifier(random, catalogue_);
            std::string failures;
            Check(*controller.Get(), specifier, false, index % kProcessEvery == 0, random, failures);
            Check(*controller.Get(), specifier, true, index % kProcessEvery == 0, random, failures);
            if (index % kProcessEvery == 0)
                CheckByName(*controller.Get(), specifier, failures);
            if (!failures.empty())
                run_.Fail(index, failures, specifier);
        }, [&] {
            std::string failures;
            Settle(*controller.Get(), failures);
            if (!failures.empty())
                run_.Fail(run_.Arguments().first, failures, "");
        });
        return run_.Finish();
    }

private:
    // The longest specifiers through every operation, then one that names
    // nothing: the heap keeps what the longest needed, and the rules hold the
    // last one, the same whatever came before.
    void Settle(ITarnelController& controller, std::string& wrong)
    {
        for (const std::string& longest : {std::string(kLongest, 'a'), std::string(kLongest, '-'),
                                           catalogue_.all.front().name + "-" + std::string(kLongest, '1')}) {
            // A fixed seed gives the same launch arguments each time, so one settling does the
            // same work as another.
            Random random(0);
            for (bool ex : {false, true})
                Check(controller, longest, ex, true, random, wrong);
            CheckByName(controller, longest, wrong);
        }
        controller.IsAppInstalled("settled");
        controller.IsAppInstalledEX("settled");
    }

    // Takes the path as the reference: once it is among those allowed, the other operations must
    // agree with it. Findings are appended to wrong, so one specifier can report several.
    void Check(ITarnelController& controller, const std::string& specifier, bool ex, bool processes, Random& random,
               std::string& wrong)
    {
        const char* const text = specifier.c_str();
        const std::vector<std::string> allowed = AllowedPaths(specifier, ex ? catalogue_.products : catalogue_.merged);
        const std::string path = AppPath(controller, text, ex, wrong);
        const char* const suffix = ex ? "Ex" : "";
        if (std::find(allowed.begin(), allowed.end(), path) == allowed.end())
            wrong += std::string("GetAppPath") + suffix + " gave " + Printable(path) + ", the rules allow " +
                     Joined(allowed) + "; ";
        if ((ex ? controller.IsAppInstalledEX(text) : controller.IsAppInstalled(text)) != !path.empty())
            wrong += std::string("IsAppInstalled") + (ex ? "EX" : "") + " differs from the path; ";
        const bool self = path == self_;
        if (processes) {
            const bool running = ex ? controller.IsAppRunningEx(text) : controller.IsAppRunning(text);
            const uint32_t id = ex ? controller.GetProcessIdEx(text) : controller.GetProcessId(text);
            // For this program's path both must say so, with true and an id other than 0; for
            // another path or none, false and 0 are required.
            if (running != self || (id != 0) != self)
                wrong += std::string("IsAppRunning") + suffix + " " + (running ? "true" : "false") + ", GetProcessId" +
                         suffix + " " + std::to_string(id) + " for " + Printable(path) + "; ";
        }
        // This program is not started again; no other path is a program.
        if (!self) {
            const char* const arguments = random.OneIn(2) ? nullptr : "--argument \"quoted\"";
            const bool show = random.OneIn(2);
            if (ex ? controller.LaunchAppEx(text, show, arguments) : controller.LaunchApp(text, show, arguments))
                wrong += std::string("LaunchApp") + suffix + " started " + Printable(path) + "; ";
        }
    }

    void CheckByName(ITarnelController& controller, const std::string& name, std::string& wrong)
    {
        const bool running = controller.IsAppRunningByName(name.c_str());
        // This program must be found under its own name. Another name is wrong only if reported
        // running without being in the set; a listed process reported as not running passes, since
        // it may have ended meanwhile.
        if (name == "tarnel_stress.exe" ? !running : running && running_.count(name) == 0)
            wrong += std::string("IsAppRunningByName ") + (running ? "true" : "false") + "; ";
    }

    ChildRun& run_;
    Catalogue catalogue_;
    HostScene scene_;
    std::string self_;
    std::set<std::string> running_;
};

}  // namespace

int RunSpecifierCampaign(ChildRun& run)
{
    return SpecifierRun(run).Run();
}

// The catalogue is rebuilt from the seed because several kinds of specifier pick a record from it.
// No scene or controller is needed.
std::string DescribeSpecifierInput(uint64_t seed, uint64_t index)
{
    Random random(InputSeed(seed, index));
    return MakeSpecifier(random, Catalogue(seed));
}

}  // namespace stress
