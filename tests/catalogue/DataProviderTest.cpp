/*
 * These tests pin down how DataProvider keeps its list of specifier records and its groups.
 * TestProvider supplies the overrides that the abstract base needs and hands out the inherited
 * containers by reference, so a test fills them directly, calls one shared method and compares the
 * result as text made by Describe. Several tests pass leftover data or the provider's own
 * containers as arguments, because clearing and copying are easiest to get wrong there. The tests
 * share no state: each builds its own provider.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "catalogue/DataProvider.h"

namespace {

// A source for the tests: the shared bodies come from DataProvider, the rest
// is as small as it can be.
class TestProvider : public DataProvider
{
public:
    // The flag behind the pointer must outlive the provider, as the destructor writes to it. Null
    // means that nobody watches the destruction.
    explicit TestProvider(bool* destroyed = nullptr)
        : destroyed_(destroyed)
    {
    }
    ~TestProvider() override
    {
        if (destroyed_)
            *destroyed_ = true;
    }

    bool HasChanged() override { return changed_; }
    void ResetChanged() override { changed_ = false; }
    bool GetGroups(SpecifierGroups& out) override { return CopyGroups(out); }
    // Returns true only for the call that finds the flag set. The flag is cleared once the
    // database records are gone, so a second call returns false and leaves the list alone.
    bool Refresh() override
    {
        if (!HasChanged())
            return false;
        RemoveSpecifiers(SpecifierKindConfigDatabase);
        ResetChanged();
        return true;
    }

    // This is the live list, not a copy. Writing to it bypasses the equivalence check in
    // AddSpecifiers, and passing it back as an argument makes input and target the same object.
    std::vector<SpecifierRecord>& Records() { return specifiers; }
    SpecifierGroups& Groups() { return groups; }

private:
    bool* destroyed_;
    // Starts as true so that a fresh provider reports a change without any setup.
    bool changed_ = true;
};

SpecifierRecord Record(const std::string& specifier, int kind, const std::string& path = "")
{
    SpecifierRecord r(specifier, kind);
    r.path = path;
    return r;
}

// isUWP does not appear in the text, so a test that cares about it has to check the field itself.
std::vector<std::string> Describe(const std::vector<SpecifierRecord>& records)
{
    std::vector<std::string> texts;
    for (const SpecifierRecord& r : records)
        texts.push_back(r.ToString() + "|" + std::to_string(r.kind) + "|" + r.path);
    return texts;
}

}  // namespace

TEST(DataProviderTest, IsAnAbstractMonitor)
{
    EXPECT_TRUE(std::is_abstract<DataProvider>::value);
    EXPECT_TRUE((std::is_base_of<sorvic::tarnel::impl::ITarnelSpecifierMonitor, DataProvider>::value));
    EXPECT_TRUE(std::has_virtual_destructor<DataProvider>::value);

    bool destroyed = false;
    // Deleting through the monitor interface reaches the TestProvider destructor, and so sets the
    // flag, only because the destructors are virtual.
    std::unique_ptr<sorvic::tarnel::impl::ITarnelSpecifierMonitor> monitor(new TestProvider(&destroyed));
    EXPECT_TRUE(monitor->HasChanged());
    monitor->ResetChanged();
    EXPECT_FALSE(monitor->HasChanged());
    monitor.reset();
    EXPECT_TRUE(destroyed);
}

TEST(DataProviderTest, StartsEmpty)
{
    TestProvider provider;
    // The leftover record makes clearing visible: an empty source must return false and still
    // empty the output.
    std::vector<SpecifierRecord> out = {Record("left-1", 1)};
    EXPECT_FALSE(provider.GetSpecifiers(out));
    EXPECT_TRUE(out.empty());  // cleared
    SpecifierGroups groups = {{"rl/60", {"left-1"}}};
    EXPECT_FALSE(provider.GetGroups(groups));
    EXPECT_TRUE(groups.empty());
}

TEST(DataProviderTest, AddSpecifiersSkipsEquivalentRecords)
{
    struct Case {
        std::string title;
        std::vector<SpecifierRecord> present;
        std::vector<SpecifierRecord> in;
        std::vector<std::string> after;  // ToString|kind|path, in list order
    };
    const Case cases[] = {
        {"an empty list changes nothing",
         {Record("app-1", 1, "a")},
         {},
         {"app-1|1|a"}},
        {"new records are appended in order",
         {Record("app-1", 1, "a")},
         {Record("b-1", 2, "b"), Record("app-2", 2, "c")},
         {"app-1|1|a", "b-1|2|b", "app-2|2|c"}},
        {"of two equivalent records in one call only the first is added",
         {},
         {Record("app-1", 2, "first"), Record("app-1.0.0", 2, "second")},
         {"app-1|2|first"}},
        {"a record differing only in path and kind adds nothing",
         {Record("app-1.2-en_US", 1, "database")},
         {Record("app-1.2-en_US", 2, "manifest")},
         {"app-1.2-en_US|1|database"}},
        {"versions compare as numbers: 'app-x' and 'app' are both (0, 0, 0)",
         {Record("app", 1, "a")},
         {Record("app-x", 2, "b")},
         {"app|1|a"}},
        {"locale and group take part",
         {Record("app-1", 1, "a")},
         {Record("app-1-en_US", 2, "b"), Record("app-1-en_US-rl/60", 2, "c")},
         {"app-1|1|a", "app-1-en_US|2|b", "app-1-en_US-rl/60|2|c"}},
        {"a pattern's wildcard parts differ from a record's zeros",
         {Record("app-1", 1, "a")},
         {Record("app-1", 3, "b")},
         {"app-1|1|a", "app-1|3|b"}},
        {"duplicates already present stay",
         {Record("app-1", 1, "a"), Record("app-1", 1, "b")},
         {Record("app-1.0", 2, "c")},
         {"app-1|1|a", "app-1|1|b"}},
        {"of many equivalent records in one call the first of each stays, wherever they stand",
         {Record("c-2", 1, "present")},
         [] {
             std::vector<SpecifierRecord> in;
             // Of the 40 records, those with i % 3 == 0 are a-1, those with 1 are b-1.0 and those
             // with 2 equal the c-2 already present. So only i = 0 and i = 1 are added, which the
             // paths 0 and 1 in the expected text show.
             for (int i = 0; i < 40; ++i)
                 in.push_back(Record(i % 3 == 0 ? "a-1" : i % 3 == 1 ? "b-1.0" : "c-2.0.0", 2, std::to_string(i)));
             return in;
         }(),
         {"c-2|1|present", "a-1|2|0", "b-1.0|2|1"}},
        {"isUWP takes no part",
         {Record("app-1", 4, "a")},
         {[] { SpecifierRecord r = Record("app-1", 4, "uwp"); r.isUWP = true; return r; }()},
         {"app-1|4|a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TestProvider provider;
        // Assigned directly, since adding through AddSpecifiers would drop the second record in
        // the case that begins with duplicates.
        provider.Records() = c.present;
        const std::vector<SpecifierRecord> in = c.in;
        provider.AddSpecifiers(in);
        EXPECT_EQ(Describe(provider.Records()), c.after);
        EXPECT_EQ(Describe(in), Describe(c.in));  // in is not changed
    }
}

TEST(DataProviderTest, AddSpecifiersOfItsOwnListChangesNothing)
{
    TestProvider provider;
    provider.Records() = {Record("a-1", 1, "a"), Record("b-1", 2, "b"), Record("c-1", 1, "c")};
    // Appending to the list while reading from it could invalidate the source. Each record is
    // equivalent to itself, so the list must come out as it went in.
    provider.AddSpecifiers(provider.Records());
    EXPECT_EQ(Describe(provider.Records()),
              (std::vector<std::string>{"a-1|1|a", "b-1|2|b", "c-1|1|c"}));
}

TEST(DataProviderTest, RemoveSpecifiersByKind)
{
    struct Case {
        // The position gives the name: kinds {1, 2, 2, 1} become r0 to r3, so removing kind 2
        // leaves r0 and r3 and shows that the order of the survivors is kept.
        std::vector<int> kinds;  // of records r0, r1, ... in this order
        int remove;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {{1, 2, 2, 1}, 2, {"r0|1|", "r3|1|"}},
        {{1, 2, 2, 1}, 1, {"r1|2|", "r2|2|"}},
        {{1, 2, 2, 1}, 4, {"r0|1|", "r1|2|", "r2|2|", "r3|1|"}},
        {{2, 2, 2}, 2, {}},
        {{2, 1, 2, 1, 2}, 2, {"r1|1|", "r3|1|"}},
        {{}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("remove kind " + std::to_string(c.remove));
        TestProvider provider;
        for (size_t i = 0; i < c.kinds.size(); ++i)
            provider.Records().push_back(Record("r" + std::to_string(i), c.kinds[i]));
        provider.RemoveSpecifiers(c.remove);
        EXPECT_EQ(Describe(provider.Records()), c.after);
    }
}

TEST(DataProviderTest, GetSpecifiersCopiesInOrder)
{
    TestProvider provider;
    provider.Records() = {Record("b-1", 1, "b"), Record("a-1", 2, "a")};
    provider.Records()[1].isUWP = true;
    std::vector<SpecifierRecord> out = {Record("left-1", 1)};
    EXPECT_TRUE(provider.GetSpecifiers(out));
    EXPECT_EQ(Describe(out), (std::vector<std::string>{"b-1|1|b", "a-1|2|a"}));
    EXPECT_TRUE(out[1].isUWP);
    // Its own list: nothing to copy.
    EXPECT_TRUE(provider.GetSpecifiers(provider.Records()));
    // Clearing the output before copying would have emptied the source as well, so both records
    // must still be here.
    EXPECT_EQ(Describe(provider.Records()), (std::vector<std::string>{"b-1|1|b", "a-1|2|a"}));
}

TEST(DataProviderTest, GroupsAreCopiedWhole)
{
    TestProvider provider;
    provider.Groups() = {{"rl/60", {"app-1", "tool-2"}}, {"rl/70", {"app-2"}}};
    // The group named left must vanish: the comparison covers the whole container, so merging into
    // the old content would fail.
    SpecifierGroups out = {{"left", {"over"}}};
    EXPECT_TRUE(provider.GetGroups(out));
    EXPECT_EQ(out, provider.Groups());
    EXPECT_TRUE(provider.GetGroups(provider.Groups()));
    EXPECT_EQ(provider.Groups().size(), 2u);
}

TEST(DataProviderTest, RefreshOfTheTestSourceUsesTheSharedBodies)
{
    TestProvider provider;
    // One record of each kind shows that Refresh removes the database record, kind 1, and spares
    // the other.
    provider.Records() = {Record("db-1", 1), Record("manifest-1", 2)};
    EXPECT_TRUE(provider.Refresh());
    EXPECT_EQ(Describe(provider.Records()), (std::vector<std::string>{"manifest-1|2|"}));
    EXPECT_FALSE(provider.Refresh());
}
