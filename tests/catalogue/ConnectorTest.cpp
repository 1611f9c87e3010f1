#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "HostCatalogue.h"
#include "OKMStandInFolder.h"
#include "RecordFields.h"
#include "catalogue/OKMConnector.h"
#include "catalogue/RelayoConnector.h"
#include "catalogue/Rules.h"
#include "support/AllocationFailure.h"
#include "support/EnvironmentVariable.h"
#include "support/LaunchRecord.h"
#include "support/TemporaryFolder.h"
#include "support/TestPaths.h"
#include "support/UTF8Text.h"
#include "support/VeskStandInCopy.h"

namespace {

using host::ProductsListText;
using sorvic::tarnel::impl::ConfigMap;
using tnfoundation::testing::AllocationFailure;
using tnfoundation::testing::EnvironmentVariable;
using tnfoundation::testing::kVeskGroups;
using tnfoundation::testing::LaunchRecord;
using tnfoundation::testing::LaunchRecordFile;
using tnfoundation::testing::TemporaryFolder;
using tnfoundation::testing::VeskApp;
using tnfoundation::testing::VeskBuiltApp;
using tnfoundation::testing::VeskLine;
using tnfoundation::testing::VeskStandInCopy;
using tnfoundation::testing::VeskTimes;
using tnfoundation::testing::WideToUTF8;

// A kind that no lookup gives, so that a kind left alone shows.
constexpr int kUnset = -5;

// The specifier text carries no path, so the path is set after the constructor has split the text
// into its parts.
SpecifierRecord Record(const std::string& specifier, int kind, const std::string& path)
{
    SpecifierRecord record(specifier, kind);
    record.path = path;
    return record;
}

// The candidates of the rule examples, manifest records but the last, which
// has the source's kind; and a manifest record without a path.
std::vector<SpecifierRecord> Candidates(int sourceKind)
{
    // The order matters: with the English 2.0.0 before the French one, a request for another
    // locale of that version takes the English. 10.1 is there because it beats 2.0.0 as a number
    // but not as text.
    return {
        Record("app-1.0.0-en_US", SpecifierKindExternalManifest, "C:\\App\\1.exe"),
        Record("app-2.0.0-en_US", SpecifierKindExternalManifest, "C:\\App\\2en.exe"),
        Record("app-2.0.0-fr_FR", SpecifierKindExternalManifest, "C:\\App\\2fr.exe"),
        Record("app-10.1", sourceKind, "C:\\App\\10.exe"),
        Record("bare-1", SpecifierKindExternalManifest, ""),
    };
}

// The configuration-database stand-in, configured, in a folder outside
// ASCII that is also the common program files: the watched folder is
// missing there, so the two times alone decide a change.
struct VeskScene
{
    TemporaryFolder root{L" \u00E9\u4E2D"};
    EnvironmentVariable common{L"CommonProgramFiles(x86)", root.Path().c_str()};
    VeskStandInCopy standIn{root.Path()};
    ConfigMap config{{"SORVIC_VESK_DIR", standIn.FolderUTF8()}};
};

// What the tests of both connectors need of each: its stand-in, the calls
// and the answers in which the two interfaces differ.
struct RelayoSide
{
    using Connector = RelayoConnector;
    using Interface = IRelayoConnectorLib;
    // The kind that GetAppPath stores when nothing matches. It equals the kind of the source's own
    // records, so the kind alone does not tell a hit from a miss.
    static constexpr int kMissKind = SpecifierKindConfigDatabase;
    // GetSpecifierKind.
    static constexpr int kQueryWithoutSpecifier = SpecifierKindNone;
    static constexpr int kQueryOfAMiss = SpecifierKindNone;

    static std::string Path(Interface& connector, const char* specifier, int* kind)
    {
        return connector.GetAppPath(specifier, kind);
    }
    static int Query(Interface& connector, const char* specifier) { return connector.GetSpecifierKind(specifier); }
    static Interface* Create(const ConfigMap* config) { return CreateRelayoConnectorLib(config); }
    static void Release(Interface* connector) { ReleaseRelayoConnectorLib(connector); }

    const TemporaryFolder& Folder() const { return scene.root; }
    const ConfigMap& Config() const { return scene.config; }
    std::wstring Library() const { return scene.standIn.LibraryPath(); }
    size_t SourceCalls() const { return scene.standIn.Order().size(); }
    // The source's one application from its next refresh.
    void Serve(const std::string& specifier, const std::string& path) const
    {
        // The two times are fixed, and here they alone decide a change, so call this before the
        // first Refresh; a later call would bring no new times.
        scene.standIn.WriteData(VeskTimes(10, 20) + VeskApp("{served}", "codeServed", specifier, path));
    }

    VeskScene scene;
};

struct OKMSide
{
    using Connector = OKMConnector;
    using Interface = IOKMConnectorLib;
    static constexpr int kMissKind = SpecifierKindInstalledProducts;
    // IsUWPProduct.
    static constexpr int kQueryWithoutSpecifier = true;
    // The two constants differ on purpose: a null or empty specifier answers true, while a
    // specifier that matches no product answers false.
    static constexpr int kQueryOfAMiss = false;

    static std::string Path(Interface& connector, const char* specifier, int* kind)
    {
        return connector.GetAppPath(specifier, kind, true);
    }
    static int Query(Interface& connector, const char* specifier) { return connector.IsUWPProduct(specifier); }
    static Interface* Create(const ConfigMap* config) { return CreateOKMConnectorLib(config); }
    static void Release(Interface* connector) { ReleaseOKMConnectorLib(connector); }

    const TemporaryFolder& Folder() const { return standIn.Folder(); }
    const ConfigMap& Config() const { return standIn.Config(); }
    std::wstring Library() const { return standIn.LibraryPath(); }
    size_t SourceCalls() const { return standIn.CallCount(); }
    // specifier: name-version-locale.
    void Serve(const std::string& specifier, const std::string& path) const
    {
        // The products list wants its columns apart, so the record class splits the text. Mind the
        // order of a row: name, version, path, locale.
        const SpecifierRecord parts(specifier, SpecifierKindInstalledProducts);
        standIn.WriteList(ProductsListText({{parts.name, parts.version, path, parts.locale}}));
    }

    OKMStandInFolder standIn{L" \u00E9\u4E2D"};
};

// A rule of one of the three classes that notes its position when it goes.
template <class Base>
class TrackedRule : public Base
{
public:
    // deleted is kept as a pointer and written to by the destructor, so the vector must outlive
    // the rule.
    TrackedRule(const std::string& specifier, size_t position, std::vector<size_t>* deleted)
        : Base(specifier), position_(position), deleted_(deleted)
    {
    }
    ~TrackedRule() override { deleted_->push_back(position_); }

private:
    size_t position_;
    std::vector<size_t>* deleted_;
};

// A connector with its rules in view.
template <class ConnectorClass>
class RulesInView : public ConnectorClass
{
public:
    using ConnectorClass::ConnectorClass;

    // The base class depends on a template parameter, so the inherited member is found only
    // through this.
    const std::vector<Rule*>& Rules() const { return this->rules; }
    // Swaps the rules made for ones of the same classes and pattern that note
    // in deleted when they go: a rule made anew later cannot then pass for
    // one of them at a reused address.
    void TrackRules(std::vector<size_t>* deleted)
    {
        // Taken as a copy before ClearRules ends the rule it comes from. A lookup must have made
        // the rules already, otherwise at(0) throws.
        const std::string specifier = this->rules.at(0)->pattern.ToString();
        this->ClearRules();
        // With the room reserved, the push_back calls need not grow the vector, so a new rule
        // cannot be lost between its creation and its storing.
        this->rules.reserve(3);
        this->rules.push_back(new TrackedRule<ExactMatchRule>(specifier, 0, deleted));
        this->rules.push_back(new TrackedRule<StandaloneMatchRule>(specifier, 1, deleted));
        this->rules.push_back(new TrackedRule<LatestVersionRule>(specifier, 2, deleted));
    }
};

template <class Side>
class ConnectorTest : public ::testing::Test
{
protected:
    std::string Path(const char* specifier, int* kind = nullptr) { return Side::Path(connector, specifier, kind); }
    int Query(const char* specifier) { return Side::Query(connector, specifier); }

    Side side;
    RulesInView<typename Side::Connector> connector{&side.Config()};
};

// Without a connector of its own: the factory tests look at whether the
// library is loaded, which a second holder of it would hide.
template <class Side>
class ConnectorFactoryTest : public ::testing::Test
{
protected:
    Side side;
};

using Sides = ::testing::Types<RelayoSide, OKMSide>;
// Each TYPED_TEST below runs once per side, with the side as TypeParam. Fixture members need
// this-> there, as the fixture is a template.
TYPED_TEST_SUITE(ConnectorTest, Sides);
TYPED_TEST_SUITE(ConnectorFactoryTest, Sides);

}  // namespace

TYPED_TEST(ConnectorTest, NoSpecifierIsAnsweredAtOnceAndMakesNoRules)
{
    // With records present, the empty answers below come from the missing specifier and not from
    // an empty list.
    this->connector.AddSpecifiers(Candidates(TypeParam::kMissKind));
    // The cast gives both elements the same type; a bare nullptr beside a string literal would not
    // form one list.
    for (const char* specifier : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(specifier ? "empty" : "null");
        int kind = kUnset;
        EXPECT_EQ(this->Path(specifier, &kind), "");
        // This is how no specifier differs from a miss: a miss stores the source's kind, while
        // here the caller's variable stays untouched.
        EXPECT_EQ(kind, kUnset);
        EXPECT_EQ(this->Query(specifier), TypeParam::kQueryWithoutSpecifier);
        EXPECT_FALSE(this->connector.LaunchApp(specifier, true, ""));
        EXPECT_TRUE(this->connector.Rules().empty());
    }
}

TYPED_TEST(ConnectorTest, TheFirstLookupMakesThreeRulesThatLaterLookupsReAim)
{
    // No records yet: the rules are made all the same.
    int kind = kUnset;
    EXPECT_EQ(this->Path("app-1", &kind), "");
    EXPECT_EQ(kind, TypeParam::kMissKind);
    const std::vector<Rule*>& rules = this->connector.Rules();
    ASSERT_EQ(rules.size(), 3u);
    // The order of the classes is part of the check, because a lookup tries the rules in turn:
    // exact match, then same full version, then highest version.
    EXPECT_NE(dynamic_cast<ExactMatchRule*>(rules[0]), nullptr);
    EXPECT_NE(dynamic_cast<StandaloneMatchRule*>(rules[1]), nullptr);
    EXPECT_NE(dynamic_cast<LatestVersionRule*>(rules[2]), nullptr);
    for (const Rule* rule : rules) {
        EXPECT_EQ(rule->pattern.ToString(), "app-1");
        EXPECT_EQ(rule->pattern.kind, SpecifierKindRulePattern);
    }

    std::vector<size_t> deleted;
    this->connector.TrackRules(&deleted);
    // rules refers to the connector's own vector, while tracked copies its pointers, so the later
    // comparison notices a rule that was replaced, added or moved.
    const std::vector<Rule*> tracked = rules;
    this->connector.AddSpecifiers(Candidates(TypeParam::kMissKind));
    auto& connector = this->connector;
    // The four lookups end differently: by the second rule, by the third, with no match, and with
    // a match that has no path. Between them they go through GetAppPath, the side's query and
    // LaunchApp, each of which must aim the rules at its own specifier.
    const struct
    {
        const char* specifier;
        std::function<void()> lookup;
    } cases[] = {
        {"app-2.0.0-de_DE", [&] { EXPECT_EQ(this->Path("app-2.0.0-de_DE"), "C:\\App\\2en.exe"); }},
        {"app", [&] { EXPECT_EQ(this->Path("app"), "C:\\App\\10.exe"); }},
        {"other-1", [&] { EXPECT_EQ(this->Query("other-1"), TypeParam::kQueryOfAMiss); }},
        {"bare-1", [&] { EXPECT_FALSE(connector.LaunchApp("bare-1", false, "")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.specifier);
        c.lookup();
        EXPECT_EQ(rules, tracked);
        EXPECT_TRUE(deleted.empty());
        for (const Rule* rule : rules) {
            EXPECT_EQ(rule->pattern.ToString(), c.specifier);
            EXPECT_EQ(rule->pattern.kind, SpecifierKindRulePattern);
        }
    }
    // This must happen before the test returns. The rules write into the local vector when they
    // go, and the connector, a fixture member, lives longer than that vector.
    connector.ClearRules();
    EXPECT_EQ(deleted, std::vector<size_t>({0, 1, 2}));
}

// Later lookups only re-aim the rules there are: a set left short by a
// failed allocation would stay short for the connector's life.
TYPED_TEST(ConnectorTest, AFailedAllocationInTheFirstLookupLeavesNoRuleMissing)
{
    this->connector.AddSpecifiers(Candidates(TypeParam::kMissKind));
    int failures = 0;
    // Each round lets a later allocation fail: the first, the second and so on. The loop ends when
    // a lookup finishes without reaching the chosen one, so the number of allocations need not be
    // known.
    for (int64_t nth = 1;; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth) + " fails");
        // Without this the rules of the round before would still be there, and the lookup would no
        // longer be a first one.
        this->connector.ClearRules();
        bool fired = false;
        try {
            const AllocationFailure failure(nth);
            // "app-10" leaves the minor version open, so 10.1 fits by the highest-version rule but
            // not by the two before it. A set cut short after one or two rules would therefore
            // miss it.
            this->Path("app-10");
            // An allocation can also fail without the exception getting this far, so the failure
            // object is asked as well.
            fired = failure.Fired();
        } catch (const std::bad_alloc&) {
            fired = true;
            ++failures;
        }
        // Answered by the last rule alone.
        EXPECT_EQ(this->Path("app-10"), "C:\\App\\10.exe");
        if (!fired)
            break;
    }
    // Shows that at least one round really threw; otherwise the loop could end at once and prove
    // nothing.
    EXPECT_GT(failures, 0);
}

// One connector for all: a rule that narrowed the candidates of one lookup
// must leave the whole list to the next, and a rule that does not apply the
// whole list to the rule after it.
TYPED_TEST(ConnectorTest, LookupsFollowTheRulesOverAllRecords)
{
    this->connector.AddSpecifiers(Candidates(TypeParam::kMissKind));
    const int source = TypeParam::kMissKind;
    const int manifest = SpecifierKindExternalManifest;
    // "app-2" leaves parts out and takes the highest 2.x, the English one as the first of two
    // equals. "app" and "app-latest" both reach 10.1. "app-3.0.0" names a full version that no
    // record has and is not answered by a higher one. The last row repeats the first, to show that
    // the lookups between left the list whole.
    const struct
    {
        const char* specifier;
        std::string path;
        int kind;
    } cases[] = {
        {"app-2.0.0-fr_FR", "C:\\App\\2fr.exe", manifest},
        {"app-2.0.0-de_DE", "C:\\App\\2en.exe", manifest},
        {"app-1.0.0", "C:\\App\\1.exe", manifest},
        {"app-2", "C:\\App\\2en.exe", manifest},
        {"app", "C:\\App\\10.exe", source},
        {"app-latest", "C:\\App\\10.exe", source},
        {"app-3", "", source},
        {"app-3.0.0", "", source},
        {"other", "", source},
        {"bare-1", "", manifest},
        {"app-2.0.0-fr_FR", "C:\\App\\2fr.exe", manifest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.specifier);
        int kind = kUnset;
        EXPECT_EQ(this->Path(c.specifier, &kind), c.path);
        // "bare-1" keeps the manifest kind with its empty path, because a record matched; the real
        // misses carry the source's kind.
        EXPECT_EQ(kind, c.kind);
    }
}

TYPED_TEST(ConnectorTest, RecordsAreListedAddedAndRemovedByTheSource)
{
    this->side.Serve("served-1-en_US", "C:\\served.exe");
    EXPECT_TRUE(this->connector.Refresh());
    EXPECT_FALSE(this->connector.Refresh());
    const int manifest = SpecifierKindExternalManifest;
    // Two of the three are dropped as equivalents, since missing version parts count as zero:
    // served-1.0-en_US equals the served record, and extra-1.0.0 equals extra-1 from the same
    // batch.
    this->connector.AddSpecifiers({Record("extra-1", manifest, "C:\\extra.exe"),
                                   Record("served-1.0-en_US", manifest, "C:\\equivalent.exe"),
                                   Record("extra-1.0.0", manifest, "C:\\again.exe")});
    // The fields are name, version, locale, group, kind and path. The empty group leaves two
    // semicolons in a row.
    const std::string served = "served;1;en_US;;" + std::to_string(TypeParam::kMissKind) + ";C:\\served.exe";
    const std::string extra = "extra;1;;;2;C:\\extra.exe";
    EXPECT_EQ(RecordFields(this->connector.GetSpecifiers()), std::vector<std::string>({served, extra}));
    // Removal goes by kind, so the manifest's record stays when the source's records go.
    this->connector.RemoveSpecifiers(TypeParam::kMissKind);
    EXPECT_EQ(RecordFields(this->connector.GetSpecifiers()), std::vector<std::string>({extra}));
    this->connector.RemoveSpecifiers(manifest);
    EXPECT_TRUE(this->connector.GetSpecifiers().empty());
}

// Counted at the stand-in: only Refresh reaches the library.
TYPED_TEST(ConnectorTest, NeverRefreshesByItself)
{
    this->side.Serve("served-1-en_US", "C:\\served.exe");
    // Results are ignored here, as the call count is what matters. The record added is removed
    // again at the end, so a second run starts from the same list.
    const auto everyOperation = [&] {
        this->Path("served");
        this->Query("served");
        this->connector.LaunchApp("served", true, "");
        this->connector.GetSpecifiers();
        this->connector.AddSpecifiers({Record("extra-1", SpecifierKindExternalManifest, "C:\\extra.exe")});
        this->connector.RemoveSpecifiers(SpecifierKindExternalManifest);
    };
    everyOperation();
    EXPECT_EQ(this->side.SourceCalls(), 0u);
    EXPECT_EQ(this->Path("served"), "");
    EXPECT_TRUE(this->connector.Refresh());
    const size_t calls = this->side.SourceCalls();
    // Proves that the counter moves at all, which gives the zero above its meaning.
    EXPECT_GT(calls, 0u);
    everyOperation();
    EXPECT_EQ(this->side.SourceCalls(), calls);
    EXPECT_EQ(this->Path("served"), "C:\\served.exe");
}

TYPED_TEST(ConnectorTest, LaunchesTheMatchedProgramAsAsked)
{
    const TemporaryFolder& folder = this->side.Folder();
    folder.MakeFolder(L"b\u00EFn \u4E2D");
    // The folder name has a space and characters outside ASCII, so the launch succeeds only if the
    // path is quoted and converted correctly.
    const std::wstring probe = folder.Child(L"b\u00EFn \u4E2D\\launch_probe.exe");
    ASSERT_TRUE(::CopyFileW(tnfoundation::testing::BesideTestProgram(L"programs\\launch_probe.exe").c_str(),
                            probe.c_str(), FALSE))
        << ::GetLastError();
    this->side.Serve("probe-1-en_US", WideToUTF8(probe));
    ASSERT_TRUE(this->connector.Refresh());
    this->connector.AddSpecifiers({Record("bare-1", SpecifierKindExternalManifest, "")});
    const LaunchRecordFile records(folder.Child(L"record.txt"));
    // Arguments follow the quoted path after one space, unchanged; without arguments no space is
    // added. In the third row the UTF-8 bytes C3 BC must reach the program as U+00FC.
    const struct
    {
        const char* specifier;
        bool show;
        std::string arguments;
        std::wstring tail;  // of the command line, behind the quoted path
        DWORD showWindow;
    } cases[] = {
        {"probe", true, "-x \"a b\" c\\\\", L" -x \"a b\" c\\\\", SW_SHOW},
        {"probe-1", false, "", L"", SW_SHOWMINNOACTIVE},
        {"probe-1.0.0-en_US", false, "\xC3\xBC \xE4\xB8\xAD", L" \u00FC \u4E2D", SW_SHOWMINNOACTIVE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.specifier);
        ASSERT_TRUE(this->connector.LaunchApp(c.specifier, c.show, c.arguments.c_str()));
        LaunchRecord record;
        // Waiting for each record before the next launch keeps the records of two processes from
        // mixing.
        ASSERT_TRUE(records.Await(&record));
        EXPECT_EQ(record.commandLine, L"\"" + probe + L"\"" + c.tail);
        // The program starts in its own folder, not in that of the test.
        EXPECT_EQ(record.folder, folder.Child(L"b\u00EFn \u4E2D"));
        // Windows heeds the show value only when this flag is set, so the flag is checked along
        // with it.
        EXPECT_EQ(record.startupFlags & STARTF_USESHOWWINDOW, static_cast<DWORD>(STARTF_USESHOWWINDOW));
        EXPECT_EQ(record.showWindow, c.showWindow);
    }
    // Nothing starts for a miss or a match without a path: the next record
    // is the following launch's.
    EXPECT_FALSE(this->connector.LaunchApp("other", true, "miss"));
    EXPECT_FALSE(this->connector.LaunchApp("bare-1", true, "no path"));
    ASSERT_TRUE(this->connector.LaunchApp("probe", true, "after"));
    LaunchRecord record;
    ASSERT_TRUE(records.Await(&record));
    EXPECT_EQ(record.commandLine, L"\"" + probe + L"\" after");
}

TYPED_TEST(ConnectorFactoryTest, ReleaseDeletesTheConnectorWithItsSource)
{
    TypeParam::Release(nullptr);
    typename TypeParam::Interface* connector = TypeParam::Create(&this->side.Config());
    ASSERT_NE(connector, nullptr);
    // GetModuleHandleW adds no reference, so asking does not itself keep the library loaded for
    // the check after the release.
    EXPECT_NE(::GetModuleHandleW(this->side.Library().c_str()), nullptr);
    TypeParam::Release(connector);
    EXPECT_EQ(::GetModuleHandleW(this->side.Library().c_str()), nullptr);
}

TYPED_TEST(ConnectorFactoryTest, AFailedCreationLeavesNothingLoaded)
{
    int failures = 0;
    for (int64_t nth = 1;; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth) + " fails");
        // Stays null when Create throws, and Release accepts null, so the same clean-up serves the
        // failed rounds and the final successful one.
        typename TypeParam::Interface* connector = nullptr;
        bool fired = false;
        try {
            const AllocationFailure failure(nth);
            connector = TypeParam::Create(&this->side.Config());
            fired = failure.Fired();
        } catch (const std::bad_alloc&) {
            fired = true;
            ++failures;
        }
        TypeParam::Release(connector);
        EXPECT_EQ(::GetModuleHandleW(this->side.Library().c_str()), nullptr);
        if (!fired)
            break;
    }
    EXPECT_GT(failures, 0);
}

TEST(RelayoConnectorTest, ResolvesTheConfigurationDatabase)
{
    const VeskScene scene;
    // The group is the "rl/60" in the middle of a listed text, so app ends up with rl/60 in place
    // of its own rl/99. The tool has no path of its own: tool.cfg and cfg are cut from its
    // configuration path and tool.exe is added. "Skipped" has no braces around its name and yields
    // no record.
    scene.standIn.WriteData(
        VeskTimes(10, 20) + VeskLine({"value", kVeskGroups, "g1", "a/b/c/rl/60/app-1.0.0-en_US"}) +
        VeskLine({"value", kVeskGroups, "g2", "a/b/c/rl/70/tool-2.0"}) +
        VeskLine({"value", kVeskGroups, "g3", "a/b/c/rl/65/twin-3"}) +
        // Its own group part gives way to the group that lists it.
        VeskApp("{app}", "codeApp", "app-1.0.0-en_US-rl/99", "C:\\Apps\\app.exe") +
        VeskBuiltApp("{tool}", "codeTool", "tool-2.0", "D:\\Tools\\Tool\\cfg\\tool.cfg", "tool") +
        VeskApp("{twin-a}", "codeTwinA", "twin-3", "C:\\Twin\\a.exe") +
        VeskApp("{twin-b}", "codeTwinB", "twin-3", "C:\\Twin\\b.exe") +
        VeskApp("Skipped", "codeSkipped", "skipped-1", "C:\\Skipped\\skipped.exe") +
        VeskApp("{bare}", "codeBare", "bare-1", "") + VeskLine({"value", "codeBare", "ExecutableBasename", "bare"}) +
        // No group lists it: its own group part goes.
        VeskApp("{solo}", "codeSolo", "solo-5-fr_FR-rl/60", "C:\\Solo \u00E9\u4E2D\\solo.exe"));
    RelayoConnector connector(&scene.config);
    EXPECT_TRUE(connector.Refresh());
    EXPECT_FALSE(connector.Refresh());
    // Merged as the manifests are; the database's own record of a specifier wins.
    connector.AddSpecifiers({Record("other-2.0.0", SpecifierKindExternalManifest, "C:\\Other\\other.exe"),
                             Record("app-1.0.0-en_US-rl/60", SpecifierKindExternalManifest, "C:\\Manifest\\app.exe")});
    // Both twins stay, in the order of the source, although their specifiers are equal; lookups
    // then take the first. bare has a base name but no configuration path, so its path stays
    // empty.
    EXPECT_EQ(RecordFields(connector.GetSpecifiers()), std::vector<std::string>({
                                                           "app;1.0.0;en_US;rl/60;1;C:\\Apps\\app.exe",
                                                           "tool;2.0;;rl/70;1;D:\\Tools\\Tool\\tool.exe",
                                                           "twin;3;;rl/65;1;C:\\Twin\\a.exe",
                                                           "twin;3;;rl/65;1;C:\\Twin\\b.exe",
                                                           "bare;1;;;1;",
                                                           "solo;5;fr_FR;;1;C:\\Solo \u00E9\u4E2D\\solo.exe",
                                                           "other;2.0.0;;;2;C:\\Other\\other.exe",
                                                       }));
    // An empty path with kind 1 can mean a miss ("tool-3") or a record without a path ("bare-1").
    // GetSpecifierKind separates them: it gives SpecifierKindNone for the first and 1 for the
    // second.
    const struct
    {
        const char* specifier;
        std::string path;
        int kind;           // from GetAppPath
        int specifierKind;  // from GetSpecifierKind
    } cases[] = {
        {"app-1.0.0-en_US-rl/60", "C:\\Apps\\app.exe", 1, 1},
        {"app", "C:\\Apps\\app.exe", 1, 1},
        {"tool-2", "D:\\Tools\\Tool\\tool.exe", 1, 1},
        {"twin-3.0.0", "C:\\Twin\\a.exe", 1, 1},
        {"twin", "C:\\Twin\\a.exe", 1, 1},
        {"solo-5.0.0-fr_FR", "C:\\Solo \u00E9\u4E2D\\solo.exe", 1, 1},
        {"skipped-1", "", 1, SpecifierKindNone},
        {"Skipped", "", 1, SpecifierKindNone},
        {"bare-1", "", 1, 1},
        {"other-2", "C:\\Other\\other.exe", 2, 2},
        {"tool-3", "", 1, SpecifierKindNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.specifier);
        int kind = kUnset;
        EXPECT_EQ(connector.GetAppPath(c.specifier, &kind), c.path);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(connector.GetSpecifierKind(c.specifier), c.specifierKind);
    }
    EXPECT_FALSE(connector.LaunchApp("bare-1", true, ""));
}

TEST(OKMConnectorTest, ResolvesInstalledProductsOutsideASCII)
{
    const OKMStandInFolder standIn(L" \u00E9\u4E2D");
    // The true at the end of a row marks a UWP product. The third row writes its accented letter
    // as a character reference, in both name and path.
    standIn.WriteList(ProductsListText({
        {"Pr\u00FCfer\u4E2D", "1.0.0", "C:\\\u00E9\u4E2D\\\U0001F600.exe", "zh_\u4E2D"},
        // Its first character's low byte is "-".
        {"\u4E2D\u6587", "2", "D:\\\u4E2D\\z.exe"},
        {"caf&#xE9;", "3.1", "C:\\Caf&#xE9;\\c.exe", "fr_FR", true},
        {"plain", "1", "", "en_US", true},
    }));
    OKMConnector connector(&standIn.Config());
    EXPECT_TRUE(connector.Refresh());
    EXPECT_FALSE(connector.Refresh());
    const std::vector<SpecifierRecord> records = connector.GetSpecifiers();
    // The reference &#xE9; comes back as the letter itself, and the row without a locale reads
    // en_US. Kind 4 marks installed products.
    EXPECT_EQ(RecordFields(records), std::vector<std::string>({
                                         "Pr\u00FCfer\u4E2D;1.0.0;zh_\u4E2D;;4;C:\\\u00E9\u4E2D\\\U0001F600.exe",
                                         "\u4E2D\u6587;2;en_US;;4;D:\\\u4E2D\\z.exe",
                                         "caf\u00E9;3.1;fr_FR;;4;C:\\Caf\u00E9\\c.exe",
                                         "plain;1;en_US;;4;",
                                     }));
    std::vector<std::string> specifiers;
    for (const SpecifierRecord& record : records)
        specifiers.push_back(record.ToString());
    EXPECT_EQ(specifiers, std::vector<std::string>({"Pr\u00FCfer\u4E2D-1.0.0-zh_\u4E2D", "\u4E2D\u6587-2-en_US",
                                                    "caf\u00E9-3.1-fr_FR", "plain-1-en_US"}));
    // Names match whole: "Pr" and the name without its last character find nothing, although a
    // product begins with them. Version 2.0.0 finds the product listed as 2.
    const struct
    {
        const char* specifier;
        std::string path;
        bool uwp;
    } cases[] = {
        {"Pr\u00FCfer\u4E2D-1.0.0-zh_\u4E2D", "C:\\\u00E9\u4E2D\\\U0001F600.exe", false},
        {"Pr\u00FCfer\u4E2D", "C:\\\u00E9\u4E2D\\\U0001F600.exe", false},
        {"\u4E2D\u6587-2.0.0", "D:\\\u4E2D\\z.exe", false},
        {"\u4E2D\u6587", "D:\\\u4E2D\\z.exe", false},
        {"caf\u00E9-3.1.0-fr_FR", "C:\\Caf\u00E9\\c.exe", true},
        {"plain-1", "", true},
        {"Pr", "", false},
        {"Pr\u00FCfer", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.specifier);
        int kind = kUnset;
        EXPECT_EQ(connector.GetAppPath(c.specifier, &kind, true), c.path);
        // Hits and misses give the same kind here, so it is not a column of the table.
        EXPECT_EQ(kind, SpecifierKindInstalledProducts);
        EXPECT_EQ(connector.IsUWPProduct(c.specifier), c.uwp);
    }
    // The product is found, but it has no path and so there is nothing to start.
    EXPECT_FALSE(connector.LaunchApp("plain-1", true, ""));
}
