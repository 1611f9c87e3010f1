// Specifier manifests as a host's operations meet them: both folders merged,
// changes between calls, and the operations that never read them.
#include <gtest/gtest.h>

#include <string>

#include "HostCatalogue.h"
#include "Scenario.h"
#include "support/VeskStandInCopy.h"

namespace {

using host::ManifestText;
using host::ProductsListText;
using scenario::Catalogue;
using scenario::kArrow;
using scenario::kNoPath;
using scenario::ListAnswer;
using scenario::PathAnswer;
using scenario::Step;
using scenario::Where;
using tnfoundation::testing::VeskApp;
using tnfoundation::testing::VeskTimes;

std::string Installed(const std::string& specifier, bool installed)
{
    return Step({"IsAppInstalled", specifier, kArrow, installed ? "true" : "false"});
}

class ManifestsTest : public ::testing::Test {
protected:
    scenario::Outcome Run(const std::string& steps)
    {
        return catalogue_.Run(catalogue_.Configure() + Step({"GetInstance", kArrow, "0 new"}) + steps +
                              Step({"ReleaseInstance"}));
    }

    // A step that replaces the database by one of later times holding the
    // applications.
    std::string RewriteDatabase(const std::string& applications)
    {
        return Step({"Copy", catalogue_.Spare("vesk.tsv", VeskTimes(11, 21) + applications),
                     catalogue_.DatabaseFolder() + "\\vesk.tsv"});
    }

    Catalogue catalogue_;
};

TEST_F(ManifestsTest, BothFoldersMergedTheCommonOneFirst)
{
    catalogue_.WriteManifest(Where::Common, "same.xml", ManifestText({"same", "1.0", "C:\\Common\\same.exe"}));
    catalogue_.WriteManifest(Where::User, "same.xml", ManifestText({"same", "1.0", "C:\\User\\same.exe"}));
    catalogue_.WriteManifest(Where::User, "own.xml", ManifestText({"own", "2.0", "C:\\User\\own.exe"}));
    const std::string steps = Step({"GetAppPath", "same-1.0", kArrow, PathAnswer("C:\\Common\\same.exe")}) +
                              Step({"GetAppPath", "own", kArrow, PathAnswer("C:\\User\\own.exe")}) +
                              Step({"GetTargetSpecifiers", kArrow, ListAnswer({"same-1.0", "own-2.0"})});
    scenario::ExpectEveryAnswer(Run(steps));
}

TEST_F(ManifestsTest, AddedRemovedAndRenamedBetweenCalls)
{
    const std::string spare = catalogue_.Spare("late.xml", ManifestText({"late", "1.0", "C:\\Apps\\late.exe"}));
    const std::string user = catalogue_.Manifest(Where::User, "late.xml");
    const std::string common = catalogue_.Manifest(Where::Common, "late.xml");
    const std::string steps =
        Installed("late-1.0", false) + Step({"Copy", spare, user}) + Installed("late-1.0", true) +
        // Renamed so that it is no manifest, and back to another name.
        Step({"Move", user, user + ".old"}) + Installed("late-1.0", false) +
        Step({"Move", user + ".old", catalogue_.Manifest(Where::User, "renamed.xml")}) +
        Installed("late-1.0", true) + Step({"Delete", catalogue_.Manifest(Where::User, "renamed.xml")}) +
        Installed("late-1.0", false) + Step({"Copy", spare, common}) + Installed("late-1.0", true) +
        Step({"Delete", common}) + Installed("late-1.0", false);
    scenario::ExpectEveryAnswer(Run(steps));
}

TEST_F(ManifestsTest, OneWrittenAfterItsCreationIsFoundOnceItCanBeRead)
{
    // Created and still held by its writer while the first call lists the
    // folder; written and let go without a change to the folder's time.
    const std::string spare = catalogue_.Spare("slow.xml", ManifestText({"slow", "1.0", "C:\\Apps\\slow.exe"}));
    const std::string steps = Installed("slow-1.0", false) +
                              Step({"Hold", catalogue_.Manifest(Where::User, "slow.xml")}) +
                              Installed("slow-1.0", false) + Step({"WriteHeld", spare}) + Installed("slow-1.0", true) +
                              Installed("slow-1.0", true);
    scenario::ExpectEveryAnswer(Run(steps));
}

TEST_F(ManifestsTest, OperationsOnTheInstalledProductsNeverSeeThem)
{
    catalogue_.WriteManifest(Where::Common, "OKA.xml", ManifestText({"OKA", "1.0", "C:\\Manifest\\oka.exe"}));
    catalogue_.WriteManifest(Where::User, "man.xml", ManifestText({"man", "1.0", "C:\\Manifest\\man.exe"}));
    catalogue_.WriteProducts(ProductsListText({{"OKA", "1.0", "C:\\Product\\oka.exe"}}));
    const std::string steps =
        Step({"IsAppInstalledEX", "man-1.0", kArrow, "false"}) + Step({"GetAppPathEx", "man", kArrow, kNoPath}) +
        Step({"GetAppPathEx", "OKA", kArrow, PathAnswer("C:\\Product\\oka.exe")}) +
        Step({"GetTargetSpecifiersEx", kArrow, ListAnswer({"OKA-1.0-en_US"})}) +
        Step({"LaunchAppEx", "man", "shown", "(null)", kArrow, "false"}) +
        // The same specifiers through the operations that read manifests.
        Step({"GetAppPath", "man", kArrow, PathAnswer("C:\\Manifest\\man.exe")}) +
        Step({"GetAppPath", "OKA", kArrow, PathAnswer("C:\\Manifest\\oka.exe")}) +
        // A manifest added now, before the next Ex call.
        Step({"Copy", catalogue_.Spare("new.xml", ManifestText({"new", "1.0", "C:\\Manifest\\new.exe"})),
              catalogue_.Manifest(Where::User, "new.xml")}) +
        Step({"IsAppInstalledEX", "new-1.0", kArrow, "false"}) +
        Step({"GetTargetSpecifiersEx", kArrow, ListAnswer({"OKA-1.0-en_US"})}) + Installed("new-1.0", true);
    scenario::ExpectEveryAnswer(Run(steps));
}

TEST_F(ManifestsTest, OneThatRepeatsADatabaseRecordAddsNothing)
{
    catalogue_.WriteDatabase(tnfoundation::testing::VeskApp("{app}", "app", "app-1.0", "C:\\Database\\app.exe"));
    catalogue_.WriteManifest(Where::Common, "app.xml", ManifestText({"app", "1.0", "C:\\Manifest\\app.exe"}));
    const std::string steps = Step({"GetAppPath", "app-1.0", kArrow, PathAnswer("C:\\Database\\app.exe")}) +
                              Step({"GetTargetSpecifiers", kArrow, ListAnswer({"app-1.0"})});
    scenario::ExpectEveryAnswer(Run(steps));
}

// A running instance answers as a fresh one over the same files: the
// database's record of a specifier before a manifest's, whichever came first.
TEST_F(ManifestsTest, ManifestOfADatabaseRecordServesOnceTheDatabaseDropsIt)
{
    catalogue_.WriteDatabase(VeskApp("{app}", "app", "app-1.0", "C:\\Database\\app.exe"));
    catalogue_.WriteManifest(Where::Common, "app.xml", ManifestText({"app", "1.0", "C:\\Manifest\\app.exe"}));
    const std::string steps = Step({"GetAppPath", "app-1.0", kArrow, PathAnswer("C:\\Database\\app.exe")}) +
                              RewriteDatabase("") +
                              Step({"GetAppPath", "app-1.0", kArrow, PathAnswer("C:\\Manifest\\app.exe")}) +
                              Installed("app-1.0", true) +
                              Step({"GetTargetSpecifiers", kArrow, ListAnswer({"app-1.0"})});
    scenario::ExpectEveryAnswer(Run(steps));
}

TEST_F(ManifestsTest, DatabaseRecordAddedLaterServesBeforeTheManifest)
{
    catalogue_.WriteDatabase("");
    catalogue_.WriteManifest(Where::User, "app.xml", ManifestText({"app", "1.0", "C:\\Manifest\\app.exe"}));
    const std::string steps =
        Step({"GetAppPath", "app-1.0", kArrow, PathAnswer("C:\\Manifest\\app.exe")}) +
        RewriteDatabase(VeskApp("{app}", "app", "app-1.0", "C:\\Database\\app.exe")) +
        Step({"GetAppPath", "app-1.0", kArrow, PathAnswer("C:\\Database\\app.exe")}) +
        Step({"GetTargetSpecifiers", kArrow, ListAnswer({"app-1.0"})});
    scenario::ExpectEveryAnswer(Run(steps));
}

// A writer that lets others read meanwhile: an operation meets the manifest
// half-written, and completing it changes the file but not its folder.
TEST_F(ManifestsTest, OneCaughtHalfWrittenIsFoundOnceItsWriterCompletesIt)
{
    std::string steps;
    for (const Where where : {Where::Common, Where::User}) {
        const std::string name = where == Where::Common ? "common" : "user";
        const std::string text = ManifestText({name, "1.0", "C:\\Apps\\" + name + ".exe"});
        catalogue_.WriteManifest(where, "slow.xml", text.substr(0, text.size() / 2));
        steps += Step({"WriteInPlace", catalogue_.Spare(name + ".xml", text), catalogue_.Manifest(where, "slow.xml")});
    }
    steps = Installed("common-1.0", false) + Installed("user-1.0", false) + steps + Installed("common-1.0", true) +
            Installed("user-1.0", true);
    scenario::ExpectEveryAnswer(Run(steps));
}

// A valid manifest rewritten in place is read again only when its folder
// changes: its old path shows that a broken one beside it does not have every
// manifest read again, until the broken one itself changes.
TEST_F(ManifestsTest, OneThatStaysBrokenHasNothingReadAgain)
{
    const std::string broken = ManifestText({"late", "1.0", "C:\\Apps\\late.exe"});
    catalogue_.WriteManifest(Where::Common, "late.xml", broken.substr(0, broken.size() / 2));
    catalogue_.WriteManifest(Where::User, "kept.xml", ManifestText({"kept", "1.0", "C:\\Apps\\first.exe"}));
    const std::string first = PathAnswer("C:\\Apps\\first.exe");
    const std::string steps =
        Step({"GetAppPath", "kept", kArrow, first}) +
        Step({"WriteInPlace", catalogue_.Spare("kept.xml", ManifestText({"kept", "1.0", "C:\\Apps\\second.exe"})),
              catalogue_.Manifest(Where::User, "kept.xml")}) +
        Step({"GetAppPath", "kept", kArrow, first}) + Installed("late-1.0", false) +
        Step({"GetAppPath", "kept", kArrow, first}) +
        Step({"WriteInPlace", catalogue_.Spare("late.xml", broken), catalogue_.Manifest(Where::Common, "late.xml")}) +
        Installed("late-1.0", true) + Step({"GetAppPath", "kept", kArrow, PathAnswer("C:\\Apps\\second.exe")});
    scenario::ExpectEveryAnswer(Run(steps));
}

}  // namespace
