// Sixteen host threads make mixed operations at once (paths and lists that
// one thread gets are checked by another and given back by a third) while a
// writer adds, replaces and deletes manifests, rewrites the configuration
// database in place and replaces the installed-products list. Every answer
// must be possible at that moment: a catalogue always holds the stable
// records and may hold any of the changing ones, and the rules only narrow,
// so an answer is possible when the rules give it on the stable records with
// that one record added. A deadlock shows as a child that makes no progress.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Campaigns.h"
#include "CatalogueText.h"
#include "HostCalls.h"
#include "HostScene.h"
#include "Oracle.h"
#include "support/VeskStandInCopy.h"

namespace stress {

namespace {

using sorvic::tarnel::api5::IConfigAttribute;
using tnfoundation::testing::VeskLine;

constexpr unsigned kHostThreads = 16;
constexpr size_t kCopiesKept = 64;
// The manifest files the writer changes in each folder.
constexpr int kChangingFiles = 6;
const char* const kVariants[] = {"a", "b"};

Known Record(const std::string& name, const std::string& version, const std::string& locale, const std::string& path)
{
    return {name, version, locale, "", path};
}

// The catalogue's parts: what never changes and what the writer changes.
struct Parts
{
    std::vector<Known> stableDatabase = {Record("app", "1.0", "", "C:\\nowhere\\db-app.exe"),
                                         Record("app", "2.0", "en_US", "C:\\nowhere\\db-app2.exe"),
                                         Record("tool", "3.1.4", "", "C:\\nowhere\\db-tool.exe")};
    std::vector<Known> stableManifests = {Record("viewer", "1", "", "C:\\nowhere\\m-viewer.exe"),
                                          Record("editor", "2.2", "de_DE", "C:\\nowhere\\m-editor.exe")};
    // The database's one toggled application, in its two forms.
    std::vector<Known> toggled = {Record("dbv", "1.0", "", "C:\\nowhere\\dbv-a.exe"),
                                  Record("dbv", "2.0", "", "C:\\nowhere\\dbv-b.exe")};
    std::vector<Known> changingManifests;
    std::vector<Known> stableProducts = {Record("ABC", "1.0", "en_US", "C:\\nowhere\\p-abc.exe"),
                                         Record("XYZ", "2", "", "C:\\nowhere\\p-xyz.exe")};
    std::vector<Known> changingProducts;

    Parts()
    {
        // Some share names with stable records, so that they change answers.
        const char* const names[] = {"vol", "app", "viewer", "tool"};
        for (const char* name : names) {
            for (int version = 1; version <= 3; ++version)
                changingManifests.push_back(Record(name, std::to_string(version * 3) + ".0", "",
                                                   "C:\\nowhere\\v-" + std::string(name) + std::to_string(version) +
                                                       ".exe"));
        }
        for (const char* code : {"ABC", "NEW", "XYZ"}) {
            for (int version = 1; version <= 3; ++version)
                changingProducts.push_back(Record(code, std::to_string(version * 5), "",
                                                  "C:\\nowhere\\vp-" + std::string(code) + std::to_string(version) +
                                                      ".exe"));
        }
    }

    std::vector<Known> Stable(bool ex) const
    {
        if (ex)
            return stableProducts;
        std::vector<Known> stable = stableDatabase;
        stable.insert(stable.end(), stableManifests.begin(), stableManifests.end());
        return stable;
    }
    std::vector<Known> Changing(bool ex) const
    {
        if (ex)
            return changingProducts;
        std::vector<Known> changing = toggled;
        changing.insert(changing.end(), changingManifests.begin(), changingManifests.end());
        return changing;
    }
};

// The database in one of its two forms at a time of fixed width: every form
// has the same length, and the two differ only in the time's digits and one
// letter of the toggled subdomain's name.
std::string Database(const Parts& parts, uint64_t time, const char* variant)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%010llu", static_cast<unsigned long long>(time % 10000000000ull));
    std::string lines = VeskLine({"config-time", digits}) + VeskLine({"product-time", digits});
    const auto app = [&lines](const std::string& subdomain, const std::string& code, const Known& record) {
        lines += VeskLine({"launch", subdomain, record.path}) + VeskLine({"value", subdomain, "RelayoCode", code}) +
                 VeskLine({"value", code, "Specifier", SpecifierText(record)});
    };
    lines += VeskLine({"subdomain", std::string("{v") + variant + "}"});
    for (size_t i = 0; i < parts.stableDatabase.size(); ++i)
        lines += VeskLine({"subdomain", "{" + std::to_string(i) + "}"});
    for (size_t i = 0; i < parts.stableDatabase.size(); ++i)
        app("{" + std::to_string(i) + "}", "code" + std::to_string(i), parts.stableDatabase[i]);
    app("{va}", "codeva", parts.toggled[0]);
    app("{vb}", "codevb", parts.toggled[1]);
    return lines;
}

struct CopyOut
{
    enum class Kind { Path, PathEx, List, ListEx } kind;
    char* path;
    char** list;
    size_t count;
    std::vector<std::string> texts;  // what it held when it came
};

class LoadRun
{
public:
    explicit LoadRun(ChildRun& run) : run_(run) {}

    int Run()
    {
        for (size_t i = 0; i < parts_.stableManifests.size(); ++i)
            scene_.WriteManifest(i % 2 ? Specifiers::User : Specifiers::Common,
                                 L"stable" + std::to_wstring(i) + L".xml", ManifestText(parts_.stableManifests[i]));
        scene_.Database().WriteData(Database(parts_, 1, "a"));
        scene_.Installer().WriteList(ProductsText(parts_.stableProducts));
        Instance controller;
        if (!Ready(run_, scene_, &controller))
            return run_.Finish();
        controller_ = controller.Get();
        // The first threads of a process leave the platform's caches of
        // thread stacks behind: the warm-up runs on as many as the load.
        Load(20, false, 1);
        Settle();
        run_.Measure(kWarmedUp);
        writes_ = 0;
        // The counted load in parts, each up to a checkpoint.
        const uint64_t each = std::max<uint64_t>(1, run_.Arguments().count / kHostThreads);
        const std::pair<double, Checkpoint> parts[] = {{0.5, kHalf}, {0.75, kThreeQuarters}, {1, kEnd}};
        for (const auto& part : parts) {
            Load(each, true, part.first);
            Settle();
            run_.Measure(part.second);
        }
        run_.Note("the writer changed the catalogue " + std::to_string(writes_) + " times meanwhile");
        return run_.Finish();
    }

private:
    // Every copy given back, the catalogue as it was laid out, and the same
    // operations on one thread: what the library holds then is the same
    // whatever came before.
    void Settle()
    {
        Drain();
        for (const Specifiers where : {Specifiers::Common, Specifiers::User}) {
            for (int i = 0; i < kChangingFiles; ++i)
                scene_.DeleteManifest(where, ChangingFile(i));
        }
        scene_.Database().OverwriteData(Database(parts_, 1, "a"));
        scene_.StampDatabase();
        scene_.Installer().WriteList(ProductsText(parts_.stableProducts));
        std::string unused;
        for (bool ex : {false, true}) {
            TargetSpecifiers(*controller_, ex, unused);
            AppPath(*controller_, "settled", ex, unused);
        }
    }

    static std::wstring ChangingFile(int number)
    {
        return L"changing" + std::to_wstring(number) + L".xml";
    }

    // each operations on every host thread while the writer changes the
    // catalogue.
    // Takes one of the counted load's `total` operations while the share
    // `until` of it is not done.
    bool Claim(uint64_t total, double until)
    {
        if (run_.ShareDone(0, total) >= until)
            return false;  // its time
        const uint64_t limit = static_cast<uint64_t>(until * static_cast<double>(total));
        uint64_t claimed = claimed_.load();
        do {
            if (claimed >= limit)
                return false;
        } while (!claimed_.compare_exchange_weak(claimed, claimed + 1));
        return true;
    }

    // Each host thread runs up to `each` operations; counted ones, which go
    // on from those before, stop once the share `until` of the counted load
    // is done.
    void Load(uint64_t each, bool counted, double until)
    {
        stop_ = false;
        ++rounds_;
        std::thread writer([this] { Write(); });
        std::vector<std::thread> hosts;
        for (unsigned t = 0; t < kHostThreads; ++t)
            hosts.emplace_back([this, t, each, counted, until] {
                Random random(InputSeed(run_.Arguments().seed,
                                        (counted ? run_.Arguments().first : 1000) + rounds_ * kHostThreads + t));
                for (uint64_t i = 0; i < each && run_.TimeLeft(); ++i) {
                    if (counted && !Claim(each * kHostThreads, until))
                        break;
                    Operate(random, t);
                    if (counted)
                        run_.Done();
                }
            });
        for (std::thread& host : hosts)
            host.join();
        stop_ = true;
        writer.join();
    }

    std::string Specifier(Random& random) const
    {
        const std::vector<Known>* sources[] = {&parts_.stableDatabase, &parts_.stableManifests, &parts_.toggled,
                                               &parts_.changingManifests, &parts_.stableProducts,
                                               &parts_.changingProducts};
        const Known& record = random.Pick(*random.Pick(sources));
        switch (random.Below(6)) {
        case 0:
            return record.name;
        case 1:
            return record.name + "-" + Pieces(record.version, '.')[0];
        case 2:
            return SpecifierText(record);
        case 3:
            return record.name + "-" + record.version + "-" + random.Pick(std::vector<std::string>{"en_US", "fr"});
        case 4:
            return random.Pick(std::vector<std::string>{"", "-", "none", "app-9.9.9", "vol-x", "\xFF"});
        default:
            return record.name + "-" + std::to_string(random.Below(12));
        }
    }

    void Operate(Random& random, unsigned thread)
    {
        const std::string specifier = Specifier(random);
        const char* const text = specifier.c_str();
        ITarnelController& c = *controller_;
        std::string wrong;
        const uint64_t choice = random.Below(100);
        const bool ex = choice % 2 == 1;
        if (choice < 40) {
            // A lookup whose copy another thread gives back.
            char* path = nullptr;
            const bool found = ex ? c.GetAppPathEx(text, &path) : c.GetAppPath(text, &path);
            const std::string answer = found && path ? path : "";
            if (found != (path != nullptr))
                wrong += "a path answer without its path; ";
            if (!PossibleAnswer(specifier, answer, parts_.Stable(ex), parts_.Changing(ex)))
                wrong += std::string("GetAppPath") + (ex ? "Ex" : "") + " gave " + Printable(answer) + "; ";
            if (path)
                Keep({ex ? CopyOut::Kind::PathEx : CopyOut::Kind::Path, path, nullptr, 0, {answer}});
        } else if (choice < 70) {
            const bool installed = ex ? c.IsAppInstalledEX(text) : c.IsAppInstalled(text);
            if (!Possible(specifier, installed, ex))
                wrong += std::string("IsAppInstalled") + (ex ? "EX" : "") + (installed ? " true; " : " false; ");
        } else if (choice < 84) {
            char** list = nullptr;
            size_t count = 0;
            const bool listed = ex ? c.GetTargetSpecifiersEx(&list, &count) : c.GetTargetSpecifiers(&list, &count);
            std::vector<std::string> texts;
            for (size_t i = 0; listed && list && i < count; ++i)
                texts.push_back(list[i]);
            CheckList(texts, ex, wrong);
            if (list)
                Keep({ex ? CopyOut::Kind::ListEx : CopyOut::Kind::List, nullptr, list, count, texts});
        } else if (choice < 85) {
            // Process lookups walk the process list, milliseconds each: rare.
            if (ex ? c.IsAppRunningEx(text) || c.GetProcessIdEx(text) : c.IsAppRunning(text) || c.GetProcessId(text))
                wrong += "a path that is no program runs; ";
        } else if (choice < 88) {
            if (ex ? c.LaunchAppEx(text, false, nullptr) : c.LaunchApp(text, true, "--x"))
                wrong += "a path that is no program started; ";
        } else if (choice < 89) {
            if (!c.IsAppRunningByName("tarnel_stress.exe"))
                wrong += "IsAppRunningByName of this program false; ";
        } else if (choice < 93) {
            ITarnelController* again = nullptr;
            if (ITarnelController::GetInstance(&again) != TarnelControlSuccess || again != controller_)
                wrong += "GetInstance gave another instance; ";
            if (again)
                ITarnelController::ReleaseInstance();
            const char* pairs[] = {IConfigAttribute::OKM_LIB_DIR, "elsewhere", nullptr};
            if (ITarnelController::SetConfigEx(pairs) != TarnelControlAlreadyConfigured)
                wrong += "SetConfigEx configured twice; ";
        } else {
            GiveBack(random);
        }
        if (!wrong.empty())
            run_.Fail(thread, wrong + "(thread " + std::to_string(thread) + ")", specifier);
    }

    // Whether some possible answer is a path (installed), or no answer is
    // possible (not installed).
    bool Possible(const std::string& specifier, bool installed, bool ex) const
    {
        const std::vector<Known> stable = parts_.Stable(ex);
        const std::vector<Known> changing = parts_.Changing(ex);
        if (!installed)
            return PossibleAnswer(specifier, "", stable, changing);
        for (const std::vector<Known>* records : {&stable, &changing}) {
            for (const Known& record : *records) {
                if (PossibleAnswer(specifier, record.path, stable, changing))
                    return true;
            }
        }
        return false;
    }

    // Every stable record's text, and nothing but changing ones beside them.
    void CheckList(const std::vector<std::string>& texts, bool ex, std::string& wrong)
    {
        std::vector<std::string> rest = texts;
        for (const Known& record : parts_.Stable(ex)) {
            const auto found = std::find(rest.begin(), rest.end(), SpecifierText(record));
            if (found == rest.end()) {
                wrong += "a list without " + Printable(SpecifierText(record)) + ": " + Joined(texts) + "; ";
                return;
            }
            rest.erase(found);
        }
        for (const std::string& text : rest) {
            const std::vector<Known> changing = parts_.Changing(ex);
            const bool known = std::any_of(changing.begin(), changing.end(),
                                           [&](const Known& record) { return SpecifierText(record) == text; });
            if (!known)
                wrong += "a list with " + Printable(text) + "; ";
        }
    }

    // Keeps a copy for another thread; beyond kCopiesKept the oldest goes
    // back first, so that their number, and the heap they take, stay bounded.
    void Keep(CopyOut copy)
    {
        CopyOut oldest;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            copies_.push_back(std::move(copy));
            if (copies_.size() <= kCopiesKept)
                return;
            oldest = copies_.front();
            copies_.pop_front();
        }
        Release(oldest);
    }

    // Gives back a copy that some thread got, after checking that it still
    // holds what it held.
    void GiveBack(Random& random)
    {
        CopyOut copy;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (copies_.empty())
                return;
            const size_t at = static_cast<size_t>(random.Below(copies_.size()));
            copy = copies_[at];
            copies_.erase(copies_.begin() + static_cast<std::ptrdiff_t>(at));
        }
        Release(copy);
    }

    void Release(const CopyOut& copy)
    {
        std::vector<std::string> now;
        if (copy.path)
            now.push_back(copy.path);
        for (size_t i = 0; i < copy.count; ++i)
            now.push_back(copy.list[i]);
        if (now != copy.texts)
            run_.Fail(0, "a copy changed before it was given back: " + Joined(now) + ", was " + Joined(copy.texts), "");
        ITarnelController& c = *controller_;
        switch (copy.kind) {
        case CopyOut::Kind::Path:
            c.ReleaseAppPath(copy.path);
            break;
        case CopyOut::Kind::PathEx:
            c.ReleaseAppPathEx(copy.path);
            break;
        case CopyOut::Kind::List:
            c.ReleaseTargetSpecifiers(copy.list, copy.count);
            break;
        case CopyOut::Kind::ListEx:
            c.ReleaseTargetSpecifiersEx(copy.list, copy.count);
            break;
        }
    }

    void Drain()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (const CopyOut& copy : copies_)
            Release(copy);
        copies_.clear();
    }

    // The writer: one change at a time, each to one file, until the hosts
    // are done.
    void Write()
    {
        Random random(run_.Arguments().seed ^ 0x57417E5ull);
        uint64_t time = 2;
        while (!stop_) {
            switch (random.Below(4)) {
            case 0: {
                const Known& record = random.Pick(parts_.changingManifests);
                const bool common = random.OneIn(2);
                scene_.WriteManifest(common ? Specifiers::Common : Specifiers::User,
                                     ChangingFile(static_cast<int>(random.Below(kChangingFiles))), ManifestText(record));
                break;
            }
            case 1:
                scene_.DeleteManifest(random.OneIn(2) ? Specifiers::Common : Specifiers::User,
                                      ChangingFile(static_cast<int>(random.Below(kChangingFiles))));
                break;
            case 2:
                scene_.Database().OverwriteData(Database(parts_, ++time, random.Pick(kVariants)));
                scene_.StampDatabase();
                break;
            default: {
                std::vector<Known> products = parts_.stableProducts;
                for (const Known& product : parts_.changingProducts) {
                    if (random.OneIn(3))
                        products.push_back(product);
                }
                scene_.PutWhole(scene_.InstallerFolder() + L"\\products.xml", ProductsText(products));
                break;
            }
            }
            ++writes_;
            ::Sleep(static_cast<DWORD>(1 + random.Below(4)));
        }
    }

    ChildRun& run_;
    Parts parts_;
    HostScene scene_;
    ITarnelController* controller_ = nullptr;
    std::mutex mutex_;
    std::deque<CopyOut> copies_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> writes_{0};
    std::atomic<uint64_t> claimed_{0};
    uint64_t rounds_ = 0;
};

}  // namespace

int RunLoadCampaign(ChildRun& run)
{
    return LoadRun(run).Run();
}

}  // namespace stress
