/*
 * Checks the two-way lookup between product names and codes, the specifiers built from installed
 * records, and the life of the one shared table. GetInstance makes the table when there is none
 * and ReleaseInstance destroys it, so the fixture releases after each test and the next one starts
 * anew. The last two tests call both from eight threads at once.
 */
#include "catalogue/ProductCodeMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Gives each test a fresh table and leaves none behind.
class ProductCodeMapTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so this runs between tests and no
    // table carries over.
    ~ProductCodeMapTest() override { ProductCodeMap::ReleaseInstance(); }
};

SpecifierRecord Installed(const std::string& specifier)
{
    return SpecifierRecord(specifier, SpecifierKindInstalledProducts);
}

TEST_F(ProductCodeMapTest, NamesAndCodesLookUpEachOther)
{
    const ProductCodeMap* map = ProductCodeMap::GetInstance();
    const struct {
        const char* name;
        const char* code;
    } rows[] = {{"Quillon", "QLN"}, {"Istrel", "ISTR"}, {"Lumisk", "LMSK"}, {"Nessary", "NSY"}};
    for (const auto& row : rows) {
        EXPECT_EQ(map->CodeForName(row.name), row.code);
        EXPECT_EQ(map->NameForCode(row.code), row.name);
    }
    // Two names share the code GRV, so the reverse lookup may give either one; the set accepts
    // both.
    EXPECT_EQ(map->CodeForName("GorvaneLite"), "GRV");
    const std::set<std::string> sharing = {"Gorvane", "GorvaneLite"};
    EXPECT_EQ(sharing.count(map->NameForCode("GRV")), 1u);
}

TEST_F(ProductCodeMapTest, OnlyExactMatchesCount)
{
    const ProductCodeMap* map = ProductCodeMap::GetInstance();
    // Wrong case, a trailing blank, the empty text and a code passed as a name all give the empty
    // answer.
    for (const char* name : {"quillon", "QUILLON", "Quillon ", "", "QLN", "Unknown"})
        EXPECT_EQ(map->CodeForName(name), "") << name;
    for (const char* code : {"qln", "QL", "QLNX", "", "Quillon"})
        EXPECT_EQ(map->NameForCode(code), "") << code;
}

TEST_F(ProductCodeMapTest, SpecifiersComeFromInstalledCodes)
{
    // A locale without a version, which no specifier string can say.
    SpecifierRecord localeOnly = Installed("DVR");
    localeOnly.locale = "de_DE";
    const std::vector<SpecifierRecord> records = {
        Installed("QLN-1.2-en_US-Suite"), Installed("Quillon-1.2-en_US"), localeOnly,
        Installed("ISTR-3"),              Installed("qln-1"),             Installed("NSY-2.0.1-fr_FR"),
    };
    // Six records give four specifiers: "Quillon" is a name and "qln" is in the wrong case, so
    // neither counts as a code and both are dropped. The group "Suite" goes, and so does the
    // locale of the record without a version, leaving plain "Dovrin".
    const std::vector<std::string> expected = {"Quillon-1.2-en_US", "Dovrin", "Istrel-3", "Nessary-2.0.1-fr_FR"};
    EXPECT_EQ(ProductCodeMap::GetInstance()->BuildSpecifiers(records), expected);
    EXPECT_EQ(ProductCodeMap::GetInstance()->BuildSpecifiers({}), std::vector<std::string>());
}

TEST_F(ProductCodeMapTest, ReleaseMakesRoomForANewTable)
{
    ProductCodeMap* first = ProductCodeMap::GetInstance();
    EXPECT_EQ(ProductCodeMap::GetInstance(), first);
    ProductCodeMap::ReleaseInstance();
    // The second release finds no table and must do nothing.
    ProductCodeMap::ReleaseInstance();
    EXPECT_EQ(ProductCodeMap::GetInstance()->CodeForName("Morvel"), "MRV");
}

// Threads released together ask for the table: every one of them gets the
// same, in every round.
TEST_F(ProductCodeMapTest, ThreadsAskingAtOnceShareOneTable)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 200;
    int roundsWithTwoTables = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Each thread lowers the count and spins until it reaches zero, so the calls to
        // GetInstance overlap as closely as possible.
        std::atomic<int> waiting{kThreads};
        std::vector<ProductCodeMap*> seen(kThreads, nullptr);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&waiting, &seen, i] {
                --waiting;
                while (waiting.load() > 0) {
                }
                // Every thread writes a slot of its own in a vector sized beforehand, so no lock
                // is needed; the joins come before the reading.
                seen[i] = ProductCodeMap::GetInstance();
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        if (std::set<ProductCodeMap*>(seen.begin(), seen.end()).size() != 1)
            ++roundsWithTwoTables;
        // Without this, later rounds would only find the table already made and would no longer
        // test its making.
        ProductCodeMap::ReleaseInstance();
    }
    EXPECT_EQ(roundsWithTwoTables, 0);
}

// Makes and destroys the table from many threads at once: each table is
// destroyed once, and the last answer is a whole table.
TEST_F(ProductCodeMapTest, ThreadsMakingAndReleasingTakeTurns)
{
    constexpr int kThreads = 8;
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&waiting] {
            --waiting;
            while (waiting.load() > 0) {
            }
            for (int turn = 0; turn < 2000; ++turn) {
                // The pointer is not used, because another thread may release the table at that
                // very moment.
                ProductCodeMap::GetInstance();
                ProductCodeMap::ReleaseInstance();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(ProductCodeMap::GetInstance()->CodeForName("Hestle"), "HST");
}

} // namespace
