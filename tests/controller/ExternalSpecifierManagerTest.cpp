/*
 * Tests how manifests from a common and a per-user folder become records of a connector, and when
 * the folders are read again. Most tests build a Scene with real folders, change them, merge, and
 * compare the connector's records as texts; its merge count tells whether a merge took place.
 * Folder times are often set by hand, since the manager notices changes by a folder's existence
 * and time and a test must not hang on the clock. The rest check the folder texts taken from the
 * environment and the listing by suffix.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "HostCatalogue.h"
#include "ManifestScene.h"
#include "controller/TarnelExternalSpecifierManager.h"
#include "foundation/base/ITNAutoReleasePool.h"
#include "support/EnvironmentVariable.h"
#include "support/HeldFile.h"
#include "support/PoolTest.h"
#include "support/TemporaryFolder.h"
#include "support/WriteTime.h"

using host::ManifestText;
using manifests::Describe;
using manifests::kCommon;
using manifests::kUser;
using manifests::Record;
using manifests::Scene;
using manifests::Where;
using sorvic::tarnel::impl::kListedFolderLimit;
using sorvic::tarnel::impl::ListFilesWithSuffix;
using sorvic::tarnel::impl::ReleaseExternalSpecifierManager;
using sorvic::tarnel::impl::SpecifierManifestSuffix;
using sorvic::tarnel::impl::TarnelExternalSpecifierManager;
using testing::Contains;
using testing::IsEmpty;
using testing::Not;
using testing::UnorderedElementsAre;
using tnfoundation::testing::EnvironmentVariable;
using tnfoundation::testing::HeldFile;
using tnfoundation::testing::SetWriteTime;
using tnfoundation::testing::TemporaryFolder;
using tnfoundation::testing::TextOf;

namespace {

// 2001-09-09 01:46:40 UTC in FILETIME units: a folder time no entry made by a
// test gives.
constexpr uint64_t kOldTime = 126444960000000000;
// FILETIME counts in steps of 100 ns, so 10000 of them make a millisecond.
constexpr uint64_t kMillisecond = 10000;

struct File {
    Where where;
    std::wstring name;
    std::string text;
};

// Makes a folder only for files that are listed, so a case without files for a folder runs with
// that folder missing. Several files may name the same folder.
void WriteAll(const Scene& scene, const std::vector<File>& files)
{
    for (const File& file : files) {
        scene.MakeFolder(file.where);
        scene.Write(file.where, file.name, file.text);
    }
}

// A folder's listing comes in no promised order, so names are sorted before they are compared.
std::vector<std::wstring> Sorted(std::vector<std::wstring> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// A change between merges, whether the next merge read the folders, and the
// connector's records after it.
struct MergeStep {
    std::string title;
    std::function<void(const Scene&)> change;
    // True when the connector's merge count must rise in this step. The records alone would not
    // tell a skipped merge from one that read the same again.
    bool merged;
    std::vector<std::string> expected;
};

// Runs all steps on one scene: each starts from the folders, records and snapshot the step before
// left, so steps cannot be moved or dropped on their own.
void ExpectMerges(Scene& scene, const std::vector<MergeStep>& steps)
{
    for (const MergeStep& step : steps) {
        SCOPED_TRACE(step.title);
        step.change(scene);
        const int merges = scene.Connector().merges;
        EXPECT_EQ(step.expected, scene.Merge());
        EXPECT_EQ(step.merged, scene.Connector().merges > merges);
    }
}

std::vector<std::wstring> List(const std::wstring& folderText)
{
    // Holds the folder's string for the length of the call; the names returned are copies of their
    // own and outlive the pool.
    tnfoundation::base::AutoReleasePoolScope pool;
    return Sorted(ListFilesWithSuffix(tnfoundation::data::ITNString::Create(folderText.c_str()),
                                      SpecifierManifestSuffix()));
}

}  // namespace

TEST(ExternalSpecifierManagerTest, MergesTheManifestsOfBothFolders)
{
    struct Case {
        std::string title;
        std::vector<SpecifierRecord> database;
        std::vector<File> files;
        std::vector<std::string> expected;
    };
    // An expected text reads specifier, kind and path between bars, where kind 1 is a
    // configuration-database record and kind 2 one from a manifest. Order counts: zed from the
    // common folder precedes abe from the per-user one. For the versions 1 and 1.0.0 the record
    // read first stays, so the result is app-1 with the common path.
    const Case cases[] = {
        {"common folder alone", {}, {{kCommon, L"a.xml", ManifestText({"app", "1.0", "C:\\c\\app.exe"})}},
         {"app-1.0|2|C:\\c\\app.exe"}},
        {"per-user folder alone", {}, {{kUser, L"a.xml", ManifestText({"app", "1.0", "C:\\u\\app.exe"})}},
         {"app-1.0|2|C:\\u\\app.exe"}},
        {"the common folder's records come first",
         {},
         {{kUser, L"a.xml", ManifestText({"abe", "1", "C:\\abe.exe"})},
          {kCommon, L"z.xml", ManifestText({"zed", "2", "C:\\zed.exe"})}},
         {"zed-2|2|C:\\zed.exe", "abe-1|2|C:\\abe.exe"}},
        {"the same specifier in both: the common one wins",
         {},
         {{kUser, L"a.xml", ManifestText({"app", "1.0", "C:\\user.exe"})},
          {kCommon, L"a.xml", ManifestText({"app", "1.0", "C:\\common.exe"})}},
         {"app-1.0|2|C:\\common.exe"}},
        {"versions that read as the same numbers are the same specifier",
         {},
         {{kCommon, L"a.xml", ManifestText({"app", "1", "C:\\common.exe"})},
          {kUser, L"b.xml", ManifestText({"app", "1.0.0", "C:\\user.exe"})}},
         {"app-1|2|C:\\common.exe"}},
        {"a manifest of a configuration-database record adds nothing",
         {Record("app-1.0", SpecifierKindConfigDatabase, "D:\\db\\app.exe")},
         {{kCommon, L"a.xml", ManifestText({"app", "1.0", "C:\\common.exe"})}},
         {"app-1.0|1|D:\\db\\app.exe"}},
        {"database records stay before the merged ones",
         {Record("db-3", SpecifierKindConfigDatabase, "D:\\db.exe")},
         {{kCommon, L"a.xml", ManifestText({"new", "1", "C:\\new.exe"})}},
         {"db-3|1|D:\\db.exe", "new-1|2|C:\\new.exe"}},
        {"locale and group come over",
         {},
         {{kCommon, L"a.xml", ManifestText({"app", "1.0", "C:\\app.exe", "en_US", "rl"})}},
         {"app-1.0-en_US-rl|2|C:\\app.exe"}},
        {"files that hold no manifest give nothing; the others still count",
         {},
         {{kCommon, L"bad.xml", "<SpecifierManifest Version=\"1.1\"><Name>bad</Name></SpecifierManifest>"},
          {kCommon, L"empty.xml", ""},
          {kCommon, L"good.xml", ManifestText({"good", "1", "C:\\good.exe"})},
          {kCommon, L"other.txt", ManifestText({"other", "1", "C:\\other.exe"})}},
         {"good-1|2|C:\\good.exe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A new scene for each case, so neither files nor the snapshot carry over.
        Scene scene;
        // The database records must be there before the merge, which leaves out a manifest whose
        // specifier they already hold.
        scene.Connector().Seed(c.database);
        WriteAll(scene, c.files);
        EXPECT_EQ(c.expected, scene.Merge());
    }
}

TEST(ExternalSpecifierManagerTest, FollowsTheFoldersBetweenCalls)
{
    const std::string app = "app-1|2|C:\\a.exe";
    const std::string usr = "usr-2|2|C:\\u.exe";
    // Adding, renaming or deleting an entry moves the folder's time, while rewriting a file's
    // content does not. So the rewritten c.xml goes unnoticed and C:\a.exe stays, until the
    // removal of the per-user folder brings a reload of both folders and with it C:\new.exe.
    const std::vector<MergeStep> steps = {
        {"neither folder exists", [](const Scene&) {}, false, {}},
        {"the common folder appears, empty", [](const Scene& s) { s.MakeFolder(kCommon); }, true, {}},
        {"a manifest is added",
         [](const Scene& s) { s.Write(kCommon, L"a.xml", ManifestText({"app", "1", "C:\\a.exe"})); }, true, {app}},
        {"nothing changed: nothing is listed", [](const Scene&) {}, false, {app}},
        {"the per-user folder appears with a manifest",
         [](const Scene& s) {
             // Folder and manifest come in one step, so the manager first meets the folder with
             // the manifest already in it.
             s.MakeFolder(kUser);
             s.Write(kUser, L"u.xml", ManifestText({"usr", "2", "C:\\u.exe"}));
         },
         true, {app, usr}},
        {"renamed to another manifest name", [](const Scene& s) { s.Rename(kCommon, L"a.xml", L"b.xml"); }, true,
         {app, usr}},
        {"renamed away from the suffix", [](const Scene& s) { s.Rename(kCommon, L"b.xml", L"b.xml.old"); }, true,
         {usr}},
        {"renamed back", [](const Scene& s) { s.Rename(kCommon, L"b.xml.old", L"c.xml"); }, true, {app, usr}},
        {"a manifest is deleted", [](const Scene& s) { s.Delete(kUser, L"u.xml"); }, true, {app}},
        {"a manifest rewritten in place leaves the folder's time alone",
         [](const Scene& s) { s.Write(kCommon, L"c.xml", ManifestText({"app", "1", "C:\\new.exe"})); }, false, {app}},
        {"the per-user folder is removed: the rewritten manifest is read with the rest",
         [](const Scene& s) { s.RemoveFolder(kUser); }, true, {"app-1|2|C:\\new.exe"}},
        {"the common folder is removed", [](const Scene& s) { s.RemoveFolder(kCommon); }, true, {}},
        {"nothing left to watch", [](const Scene&) {}, false, {}},
    };
    Scene scene;
    ExpectMerges(scene, steps);
}

TEST(ExternalSpecifierManagerTest, ChangeTestWatchesExistenceAndTimeOfEachFolder)
{
    struct Step {
        std::string title;
        std::function<void(const Scene&)> change;
        bool changed;
    };
    // Gives a step that sets a folder's time. Folder and time are captured by value, because the
    // step runs long after this call has returned.
    const auto setTime = [](Where where, uint64_t time) {
        return [where, time](const Scene& s) { SetWriteTime(s.Folder(where), time); };
    };
    // Each row is compared with the snapshot taken at the end of the row before. Setting kOldTime
    // twice is a change the first time only; one millisecond more is a change again.
    const Step steps[] = {
        {"neither folder exists", [](const Scene&) {}, false},
        {"the common folder is made", [](const Scene& s) { s.MakeFolder(kCommon); }, true},
        {"its time is set", setTime(kCommon, kOldTime), true},
        {"set to the same time again", setTime(kCommon, kOldTime), false},
        // Dates hold seconds in a double, which keeps steps of a few microseconds.
        {"moved by a millisecond", setTime(kCommon, kOldTime + kMillisecond), true},
        {"the per-user folder is made", [](const Scene& s) { s.MakeFolder(kUser); }, true},
        {"its time is set to the common folder's: each has its own stamp", setTime(kUser, kOldTime + kMillisecond),
         true},
        {"the common folder is removed", [](const Scene& s) { s.RemoveFolder(kCommon); }, true},
        {"made again with the time it had",
         [](const Scene& s) {
             // The snapshot before this one recorded the folder as missing, so its return counts
             // although it carries the same time as before. The time is set after the folder is
             // made, as making it gives a new one.
             s.MakeFolder(kCommon);
             SetWriteTime(s.Folder(kCommon), kOldTime + kMillisecond);
         },
         true},
        {"the per-user folder is removed", [](const Scene& s) { s.RemoveFolder(kUser); }, true},
        {"a removed folder stays removed", [](const Scene&) {}, false},
    };
    Scene scene;
    TarnelExternalSpecifierManager& manager = scene.Manager();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.title);
        step.change(scene);
        // Asked twice, because HasChanged must only compare. If it took the snapshot itself, the
        // second answer would be false and a caller that asks before merging would lose the
        // change.
        EXPECT_EQ(step.changed, manager.HasChanged());
        EXPECT_EQ(step.changed, manager.HasChanged()) << "asking again";
        // This call makes the present state the one to compare with, so the next question gets
        // false without any merge.
        manager.ResetChanged();
        EXPECT_FALSE(manager.HasChanged()) << "after the snapshot";
    }
}

TEST(ExternalSpecifierManagerTest, ManifestAddedDuringAMergeIsReadByTheNext)
{
    for (Where where : {kCommon, kUser}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(where)));
        Scene scene;
        scene.MakeFolder(kCommon);
        scene.MakeFolder(kUser);
        scene.Write(kCommon, L"a.xml", ManifestText({"a", "1", "C:\\a.exe"}));
        // A folder time no later entry can give, whatever the clock's steps.
        SetWriteTime(scene.Folder(where), kOldTime);
        // Runs inside the merge, after the folders were read: the first result holds a alone.
        scene.Connector().duringMerge = [&scene, where] {
            scene.Write(where, L"b.xml", ManifestText({"b", "1", "C:\\b.exe"}));
        };
        EXPECT_EQ(std::vector<std::string>{"a-1|2|C:\\a.exe"}, scene.Merge());
        // The snapshot must date from before b.xml was written. One taken at the end of the merge
        // would include the new folder time, and b would stay unread until some later change.
        EXPECT_TRUE(scene.Manager().HasChanged());
        // Unordered, because in the round where both manifests lie in the common folder their
        // order is that of the listing.
        EXPECT_THAT(scene.Merge(), UnorderedElementsAre("a-1|2|C:\\a.exe", "b-1|2|C:\\b.exe"));
        EXPECT_EQ(2, scene.Connector().merges);
    }
}

TEST(ExternalSpecifierManagerTest, ManifestHeldByAnotherProcessIsReadOnceLetGo)
{
    struct Case {
        std::string title;
        Where heldIn;
        // Where a new manifest starts the merge; null: the held file's own
        // creation does.
        Where changedIn;
    };
    // The first two rows hold a file that is new and half written, the others one that an earlier
    // merge has already read. In the last two the reload is started by the other folder, which
    // still makes the manager read the held file's folder.
    const Case cases[] = {
        {"created and being written without sharing", kCommon, nullptr},
        {"created and being written without sharing in the per-user folder", kUser, nullptr},
        {"held open without sharing while its own folder changed", kCommon, kCommon},
        {"a per-user manifest held while the common folder changed", kUser, kCommon},
        {"a common manifest held while the per-user folder changed", kCommon, kUser},
    };
    const std::string held = "held-1|2|C:\\held.exe";
    const std::string text = ManifestText({"held", "1", "C:\\held.exe"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Scene scene;
        scene.MakeFolder(kCommon);
        scene.MakeFolder(kUser);
        // Written before the first merge, so that merge delivers the record which the later one
        // has to lose and regain.
        if (c.changedIn)
            scene.Write(c.heldIn, L"held.xml", text);
        // Folder times no later entry can give, whatever the clock's steps.
        SetWriteTime(scene.Folder(kCommon), kOldTime);
        SetWriteTime(scene.Folder(kUser), kOldTime);
        EXPECT_EQ(c.changedIn ? std::vector<std::string>{held} : std::vector<std::string>{}, scene.Merge());

        // Opened without sharing, so the manager cannot read it until Close. Where the file did
        // not exist yet, this creates it and so moves its folder's time.
        HeldFile file(scene.Folder(c.heldIn) + L"\\held.xml");
        if (c.changedIn) {
            scene.Write(c.changedIn, L"trigger.xml", ManifestText({"trigger", "1", "C:\\t.exe"}));
        } else {
            // Half of the text, so that what lies on disk is no complete manifest yet.
            file.Write(text.substr(0, text.size() / 2));
        }
        const std::vector<std::string> whileHeld = scene.Merge();
        EXPECT_THAT(whileHeld, Not(Contains(held)));
        // The trigger's record where there is a trigger, otherwise nothing: a file that cannot be
        // opened must not stop the others from being merged.
        EXPECT_EQ(c.changedIn ? 1u : 0u, whileHeld.size());

        if (!c.changedIn)
            file.Write(text.substr(text.size() / 2));
        file.Close();
        // Writing the rest and closing leave the folder times as the last merge saw them. The
        // merge can therefore only come from the manager keeping in mind that a file could not be
        // read.
        EXPECT_THAT(scene.Merge(), Contains(held));
        EXPECT_FALSE(scene.Manager().HasChanged()) << "read once, snapshotted";
    }
}

TEST(ExternalSpecifierManagerTest, WhatCannotBecomeAManifestIsNotReadAgain)
{
    struct Case {
        std::string title;
        std::function<void(const Scene&)> make;
    };
    // Unlike a held file, these can be examined and found to be no manifest, so trying again
    // without a change would bring nothing.
    const Case cases[] = {
        {"a file that holds no valid manifest",
         [](const Scene& s) { s.Write(kCommon, L"bad.xml", "<SpecifierManifest Version=\"1.0\"><Name>"); }},
        {"an empty file", [](const Scene& s) { s.Write(kCommon, L"empty.xml", ""); }},
        {"a subfolder named like a manifest", [](const Scene& s) { s.MakeSubfolder(kCommon, L"b.xml"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Scene scene;
        scene.MakeFolder(kCommon);
        c.make(scene);
        EXPECT_THAT(scene.Merge(), IsEmpty());
        EXPECT_FALSE(scene.Manager().HasChanged());
        // A second merge without any change in between; the count of 1 below shows that it was
        // skipped.
        scene.Merge();
        EXPECT_EQ(1, scene.Connector().merges);
    }
}

TEST(ExternalSpecifierManagerTest, ManifestThatGaveNoRecordIsReadAgainOnceItChanges)
{
    const std::string late = ManifestText({"late", "1", "C:\\late.exe"});
    // The common folder's records come first.
    const std::string lateRecord = "late-1|2|C:\\late.exe";
    const std::string rewritten = "late-1|2|C:\\x.exe";
    const std::string first = "kept-1|2|C:\\first.exe";
    const std::string second = "kept-1|2|C:\\second.exe";
    // Each change is made in place: the folder keeps the time it had.
    const auto write = [](Where where, const std::wstring& name, const std::string& text) {
        // Puts the folder's time back after writing, so a merge that follows can only be due to
        // the file itself. The values are captured by copy, as the step runs later.
        return [where, name, text](const Scene& s) {
            s.Write(where, name, text);
            SetWriteTime(s.Folder(where), kOldTime);
        };
    };
    // A file that gave no record is watched itself; one that gave a record is not. So kept.xml
    // with second.exe goes unseen until late.xml is completed, which has everything read again.
    // From then on late.xml counts as read, and its x.exe shows only when broken.xml changes. That
    // file is watched until it is deleted.
    const std::vector<MergeStep> steps = {
        {"the first merge meets one manifest half-written and one broken", [](const Scene&) {}, true, {first}},
        {"nothing changed: neither is read again", [](const Scene&) {}, false, {first}},
        {"a valid manifest rewritten in place is not read again",
         write(kUser, L"kept.xml", ManifestText({"kept", "1", "C:\\second.exe"})), false, {first}},
        {"the half-written one is completed: every manifest is read", write(kCommon, L"late.xml", late), true,
         {lateRecord, second}},
        {"read once, it is watched no more than the others",
         write(kCommon, L"late.xml", ManifestText({"late", "1", "C:\\x.exe"})), false, {lateRecord, second}},
        {"the broken one rewritten and still broken: every manifest is read once",
         write(kCommon, L"broken.xml", "<x/>"), true, {rewritten, second}},
        {"then left alone", [](const Scene&) {}, false, {rewritten, second}},
        {"the broken one deleted",
         [](const Scene& s) {
             // The time is put back after the deletion, so the missing file has to be noticed by
             // the watch on the file and not by the folder's time.
             s.Delete(kCommon, L"broken.xml");
             SetWriteTime(s.Folder(kCommon), kOldTime);
         },
         true, {rewritten, second}},
        {"nothing left to query", [](const Scene&) {}, false, {rewritten, second}},
    };
    Scene scene;
    scene.MakeFolder(kCommon);
    scene.MakeFolder(kUser);
    scene.Write(kUser, L"kept.xml", ManifestText({"kept", "1", "C:\\first.exe"}));
    // Cut in the middle, so the first merge finds no valid manifest here; a later step writes the
    // whole text.
    scene.Write(kCommon, L"late.xml", late.substr(0, late.size() / 2));
    scene.Write(kCommon, L"broken.xml", "<SpecifierManifest Version=\"1.0\"><Name>");
    // Set after the last file is written, as each new entry moves the time. The first merge thus
    // records kOldTime, the value the steps return to.
    SetWriteTime(scene.Folder(kCommon), kOldTime);
    SetWriteTime(scene.Folder(kUser), kOldTime);
    ExpectMerges(scene, steps);
}

TEST(ExternalSpecifierManagerTest, RecordsReadLastGoBackBehindTheSourceAfterItReloads)
{
    struct Step {
        std::string title;
        std::vector<SpecifierRecord> database;  // the source reloads with these
        bool reloaded;
        std::vector<std::string> expected;
    };
    const std::string common = "app-1|2|C:\\common.exe";
    const std::string user = "own-1|2|C:\\user.exe";
    // In the first row the database brings app-1 itself, so only own-1 is added from the
    // manifests. Once the database drops app-1, the manifest's record must return without the
    // folders being read, so the manager has to keep records that were left out earlier.
    const Step steps[] = {
        {"the source reloads with a record of a manifest's specifier: it wins",
         {Record("app-1", 1, "C:\\db.exe"), Record("db-1", 1, "C:\\db.exe")}, true,
         {"app-1|1|C:\\db.exe", "db-1|1|C:\\db.exe", user}},
        {"no reload: nothing is added", {}, false, {"app-1|1|C:\\db.exe", "db-1|1|C:\\db.exe", user}},
        {"the source drops it: the manifest's record serves again", {Record("db-1", 1, "C:\\db.exe")}, true,
         {"db-1|1|C:\\db.exe", common, user}},
        {"the source empties", {}, true, {common, user}},
    };
    Scene scene;
    scene.MakeFolder(kCommon);
    scene.MakeFolder(kUser);
    scene.Write(kCommon, L"app.xml", ManifestText({"app", "1", "C:\\common.exe"}));
    scene.Write(kUser, L"own.xml", ManifestText({"own", "1", "C:\\user.exe"}));
    SetWriteTime(scene.Folder(kUser), kOldTime);
    EXPECT_EQ((std::vector<std::string>{common, user}), scene.Merge());
    // Rewritten in place, the folder's time kept: what a re-read would show.
    scene.Write(kUser, L"own.xml", ManifestText({"own", "1", "C:\\reread.exe"}));
    SetWriteTime(scene.Folder(kUser), kOldTime);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.title);
        // Taken before the reload and the merge, so the comparison below covers this step alone.
        const int merges = scene.Connector().merges;
        if (step.reloaded)
            scene.Connector().Reload(step.database);
        // The argument tells the manager that the source has replaced its records, so those read
        // last must be added again even though no folder changed.
        EXPECT_EQ(step.expected, scene.Merge(step.reloaded));
        EXPECT_EQ(step.reloaded, scene.Connector().merges > merges);
    }
}

TEST(ExternalSpecifierManagerTest, RecordsNotAddedBackAfterAReloadAreAddedByTheNextMerge)
{
    Scene scene;
    scene.MakeFolder(kCommon);
    scene.Write(kCommon, L"app.xml", ManifestText({"app", "1", "C:\\app.exe"}));
    scene.Merge();
    // Replaces the connector's records, so the one merged from the manifest is gone.
    scene.Connector().Reload({Record("db-1", 1, "C:\\db.exe")});
    scene.Connector().duringMerge = [] { throw std::runtime_error("out of memory"); };
    // The records are to be added back, but the connector fails while doing so.
    EXPECT_THROW(scene.Merge(true), std::runtime_error);
    // Called without the reload flag and with unchanged folders: the manager must itself remember
    // that adding the records back is still due.
    EXPECT_EQ((std::vector<std::string>{"db-1|1|C:\\db.exe", "app-1|2|C:\\app.exe"}), scene.Merge());
}

TEST(ExternalSpecifierManagerTest, FailedMergeIsRepeatedByTheNext)
{
    Scene scene;
    scene.MakeFolder(kCommon);
    scene.Write(kCommon, L"a.xml", ManifestText({"a", "1", "C:\\a.exe"}));
    // The hook acts on one merge only: the second merge below succeeds without its being taken
    // out.
    scene.Connector().duringMerge = [] { throw std::runtime_error("out of memory"); };
    const uint32_t depth = tnfoundation::base::ITNAutoReleasePool::Depth();
    EXPECT_THROW(scene.Merge(), std::runtime_error);
    EXPECT_EQ(depth, tnfoundation::base::ITNAutoReleasePool::Depth()) << "its pool went with the exception";
    // A failed merge must not leave its snapshot in force, or the manifest would count as read
    // while its record is missing.
    EXPECT_TRUE(scene.Manager().HasChanged());
    EXPECT_EQ(std::vector<std::string>{"a-1|2|C:\\a.exe"}, scene.Merge());
    EXPECT_FALSE(scene.Manager().HasChanged());
}

TEST(ExternalSpecifierManagerTest, ReadsTheFoldersItWatchesNotTheEnvironmentOfLater)
{
    Scene scene;
    scene.MakeFolder(kCommon);
    scene.Write(kCommon, L"a.xml", ManifestText({"watched", "1", "C:\\w.exe"}));
    // Where is a plain folder name, so a test can use folders beyond the common and the per-user
    // one.
    const Where movedCommon = L"moved-common";
    const Where movedUser = L"moved-user";
    WriteAll(scene, {{movedCommon, L"a.xml", ManifestText({"moved", "1", "C:\\m.exe"})},
                     {movedUser, L"a.xml", ManifestText({"moveduser", "1", "C:\\mu.exe"})}});
    // Set after the scene has built its manager. The folders were settled by then, so the merge
    // must read those whose times it compares and not the ones named now.
    const EnvironmentVariable commonFiles(L"CommonProgramFiles(x86)", scene.Top(movedCommon).c_str());
    const EnvironmentVariable appData(L"APPDATA", scene.Top(movedUser).c_str());
    EXPECT_EQ(std::vector<std::string>{"watched-1|2|C:\\w.exe"}, scene.Merge());
}

TEST(ExternalSpecifierManagerTest, TakesItsFoldersFromTheEnvironment)
{
    struct Case {
        std::string title;
        // Null leaves the variable unset.
        const wchar_t* appData;
        const wchar_t* commonFiles;
        std::wstring user;
        std::wstring common;
    };
    // The values are joined to the rest of the path without any tidying: a closing backslash gives
    // two, and blanks and slashes stay. Without APPDATA the per-user text is empty, meaning no
    // folder, whereas the common folder falls back to a fixed path.
    const Case cases[] = {
        {"both set", L"D:\\Users\\a\\Roaming", L"E:\\Common", L"D:\\Users\\a\\Roaming\\Sorvic\\Tarnel\\specifiers\\",
         L"E:\\Common\\Sorvic\\Tarnel\\specifiers\\"},
        {"values ending in a backslash give two", L"D:\\R\\", L"E:\\C\\", L"D:\\R\\\\Sorvic\\Tarnel\\specifiers\\",
         L"E:\\C\\\\Sorvic\\Tarnel\\specifiers\\"},
        {"values used as they stand", L" d:/r ", L"x", L" d:/r \\Sorvic\\Tarnel\\specifiers\\",
         L"x\\Sorvic\\Tarnel\\specifiers\\"},
        {"APPDATA not set: no per-user folder", nullptr, L"E:\\C", L"", L"E:\\C\\Sorvic\\Tarnel\\specifiers\\"},
        {"CommonProgramFiles(x86) not set: the usual place", L"D:\\R", nullptr,
         L"D:\\R\\Sorvic\\Tarnel\\specifiers\\", L"C:\\Program Files\\Common Files\\Sorvic\\Tarnel\\specifiers\\"},
    };
    // For the strings that the two folder functions hand back; it has to outlive the loop that
    // reads them.
    tnfoundation::base::AutoReleasePoolScope pool;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const EnvironmentVariable appData(L"APPDATA", c.appData);
        const EnvironmentVariable commonFiles(L"CommonProgramFiles(x86)", c.commonFiles);
        EXPECT_EQ(c.user, TextOf(TarnelExternalSpecifierManager::UserSpecifiersFolder()));
        EXPECT_EQ(c.common, TextOf(TarnelExternalSpecifierManager::CommonSpecifiersFolder()));
    }
}

TEST(ExternalSpecifierManagerTest, WatchesWhatTheEnvironmentNames)
{
    struct Case {
        std::string title;
        // The flags are, in order: APPDATA set, CommonProgramFiles(x86) set, and values ending in
        // a backslash. An empty list takes the defaults, with both variables set.
        Scene::Environment environment;
        std::vector<std::string> expected;
    };
    const std::string common = "common-1|2|C:\\c.exe";
    const std::string user = "user-1|2|C:\\u.exe";
    // The rows without CommonProgramFiles(x86) make the manager look at the usual place on the
    // machine itself, so they need a machine that has no manifests there.
    const Case cases[] = {
        {"both variables set", {}, {common, user}},
        {"values ending in a backslash still reach the folders", {true, true, true}, {common, user}},
        {"APPDATA not set: only the common folder counts", {false, true, false}, {common}},
        {"CommonProgramFiles(x86) not set: its usual place holds nothing here", {true, false, false}, {user}},
        {"neither set: nothing is merged", {false, false, false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Scene scene(c.environment);
        // Both folders are filled whatever the variables say, so a missing record means that the
        // folder was not looked at, not that it was empty.
        WriteAll(scene, {{kCommon, L"c.xml", ManifestText({"common", "1", "C:\\c.exe"})},
                         {kUser, L"u.xml", ManifestText({"user", "1", "C:\\u.exe"})}});
        EXPECT_EQ(c.expected, scene.Merge());
        // With nothing to watch, the connector must not be called at all.
        EXPECT_EQ(c.expected.empty() ? 0 : 1, scene.Connector().merges);
        EXPECT_FALSE(scene.Manager().HasChanged());
    }
}

TEST(ExternalSpecifierManagerTest, ManagerWithoutFoldersWatchesAndReadsNothing)
{
    // What a failed Init leaves: no folder text stored.
    Scene scene;
    WriteAll(scene, {{kCommon, L"c.xml", ManifestText({"common", "1", "C:\\c.exe"})},
                     {kUser, L"u.xml", ManifestText({"user", "1", "C:\\u.exe"})}});
    // Default-constructed and used in place of the scene's manager; the scene lends only its
    // connector. Both folders hold manifests, so reading either by mistake would show.
    TarnelExternalSpecifierManager manager;
    EXPECT_FALSE(manager.HasChanged());
    manager.MergeExternalSpecifiers(&scene.Connector());
    EXPECT_EQ(0, scene.Connector().merges);
    manager.ResetChanged();
    std::vector<SpecifierRecord> records;
    manager.LoadSpecifiers(records);
    EXPECT_THAT(records, IsEmpty());
    // Null must be accepted, so that a caller can release without asking whether it ever got a
    // manager.
    ReleaseExternalSpecifierManager(nullptr);
}

TEST(ExternalSpecifierManagerTest, ListsNamesEndingInTheSuffix)
{
    TemporaryFolder folder;
    // Three of these names qualify. The suffix is compared with regard to case, which drops c.XML;
    // it must stand at the very end, which drops d.xml.bak and e.xmlx; and something must precede
    // it, which drops .xml itself.
    for (const wchar_t* name : {L"a.xml", L"c.XML", L".xml", L"d.xml.bak", L"e.xmlx", L"f.txt", L"g.x.xml", L"xml"})
        folder.WriteFile(name, "");
    // Listed like a file, because only the name is looked at; whoever reads the entries has to
    // cope with a folder among them.
    folder.MakeFolder(L"b.xml");
    folder.MakeFolder(L"h");
    const std::vector<std::wstring> listed = {L"a.xml", L"b.xml", L"g.x.xml"};
    struct Case {
        std::string title;
        std::wstring folderText;
        std::vector<std::wstring> expected;
    };
    // A folder that cannot be listed gives an empty list and no error, so the caller needs no test
    // for existence first.
    const Case cases[] = {
        {"folder text without a backslash at its end", folder.Path(), listed},
        {"with one: two before the star", folder.Path() + L"\\", listed},
        {"a folder that does not exist", folder.Child(L"missing"), {}},
        {"a file, not a folder", folder.Child(L"f.txt"), {}},
        {"an empty folder text", L"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.expected, List(c.folderText));
    }
}

TEST(ExternalSpecifierManagerTest, ListsNoFolderWhoseTextIsTooLong)
{
    TemporaryFolder root;
    struct Case {
        std::string title;
        size_t textLength;  // with the backslash at its end
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {"the longest folder text listed", kListedFolderLimit, {L"a.xml"}},
        {"one unit more", kListedFolderLimit + 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The text is the root, a backslash, the name and a closing backslash, hence the 2. With a
        // root of 40 units and a text of 200, the name gets 158.
        const size_t nameLength = c.textLength - root.Path().size() - 2;
        const std::wstring name(nameLength, static_cast<wchar_t>(L'a' + c.textLength % 26));
        root.MakeFolder(name);
        // The manifest is there in both cases, so an empty list for the longer text comes from the
        // limit and not from a missing file.
        root.WriteFile(name + L"\\a.xml", "");
        const std::wstring text = root.Child(name) + L"\\";
        // Guards the sum above: were the text a unit off, the two cases would no longer stand on
        // either side of the limit.
        ASSERT_EQ(c.textLength, text.size());
        EXPECT_EQ(c.expected, List(text));
    }
}
