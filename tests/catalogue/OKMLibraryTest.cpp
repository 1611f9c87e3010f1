#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "OKMStandInFolder.h"
#include "catalogue/OKMLibrary.h"
#include "catalogue/TextConversions.h"
#include "support/StandIns.h"

namespace {

// A stand-in list of exactly units units: the fetch reads no XML.
std::string ListOfUnits(size_t units)
{
    return std::string(units, 'x');
}

std::vector<uint32_t> LengthsSeen(const OKMStandInFolder& standIn)
{
    // Calls are numbered from 1 and counted over the life of the folder, not per fetch: two plain
    // fetches of 999 units give 0, 1250, 0, 1250.
    std::vector<uint32_t> lengths;
    for (uint32_t call = 1; call <= standIn.CallCount(); ++call)
        lengths.push_back(standIn.LengthSeen(call));
    return lengths;
}

// No real list can have this length, while 0 would mean a list that is there but empty.
constexpr size_t kNoList = SIZE_MAX;

}  // namespace

TEST(OKMLibraryTest, FetchesIntoTheWholeBufferAndGrowsSafely)
{
    struct Case {
        const char* what;
        size_t listUnits;  // NUL not counted; kNoList: no list file
        std::string faults;
        bool fetched;
        // In units, checked after failed fetches too: a refused growth must leave the size as it
        // was.
        uint32_t capacity;
        std::vector<uint32_t> lengthsSeen;  // *length on entry, per call
        size_t blanks = 0;                  // behind the list in the fetched text
    };
    // A list of 999 units needs 1000 with its NUL, and 1.25 times that is 1250. The number after
    // grow is added to the 999 units on file and not to earlier growth: 1000, 3000 and 9000 give
    // needs of 2000, 4000 and 10000, hence buffers of 2500, 5000 and 12500. A fifth call that
    // still finds the buffer too small ends the fetch, so the fault for call 6 is not reached. At
    // the limit, 26843546 gives 33554432 after cutting, and one more gives 33554433.
    const Case cases[] = {
        {"too small at first, then fits: 1.25 times the need, all of it offered", 999, "", true, 1250, {0, 1250}},
        {"a need of 3 gives trunc(3.75) = 3 units", 2, "", true, 3, {0, 3}},
        {"a first success is followed by the second call, which decides", 999, "1 result 0", true, 1024, {0, 1024}},
        {"another first failure keeps the buffer; the second call is offered all of it", 999,
         "1 result 5\n1 length 700", true, 1024, {0, 1024}},
        {"a length left beyond the buffer is not what the second call is told", 999, "1 result 5\n1 length 5000",
         true, 1024, {0, 1024}},
        {"... and a list that then does not fit is grown for", 1500, "1 result 5\n1 length 5000", true, 1876,
         {0, 1024, 1876}},
        {"a need of 0xFFFFFFFF is refused before any second call; the buffer stays", 999,
         "1 result 138\n1 length 4294967295", false, 1024, {0}},
        {"a need of 0xCCCCCCCD (1.25 times wraps to 0 in 32 bits) is refused", 999,
         "1 result 138\n1 length 3435973837", false, 1024, {0}},
        {"growth up to the limit is made", 999, "1 result 138\n1 length 26843546", true, 33554432, {0, 33554432}},
        {"growth beyond the limit is refused", 999, "1 result 138\n1 length 26843547", false, 1024, {0}},
        {"a failing second call fails the fetch", 999, "2 result 7", false, 1250, {0, 1250}},
        {"a throwing first call counts as a failure; the second decides", 999, "1 throw", true, 1024, {0, 1024}},
        {"a throwing second call fails the fetch", 999, "2 throw", false, 1250, {0, 1250}},
        {"every call throwing", 999, "every throw", false, 1024, {0, 1024}},
        {"a list that gained a little between the calls fills the grown buffer", 999, "2 grow 10", true, 1250,
         {0, 1250}, 10},
        {"a list that gained more between the calls is grown for and asked again", 999, "2 grow 1000", true, 2500,
         {0, 1250, 2500}},
        {"... again and again, while it keeps growing between calls", 999,
         "2 grow 1000\n3 grow 3000\n4 grow 9000\n5 grow 9000", true, 12500, {0, 1250, 2500, 5000, 12500}, 9000},
        {"a list that outgrows every buffer fails after a bounded number of calls", 999,
         "2 grow 1000\n3 grow 3000\n4 grow 9000\n5 grow 27000\n6 grow 81000", false, 12500,
         {0, 1250, 2500, 5000, 12500}},
        {"growth between the calls beyond the limit is refused; the buffer stays", 999,
         "2 result 138\n2 length 26843547", false, 1250, {0, 1250}},
        {"a success reporting more than the buffer holds is a failure", 999, "2 length 1251", false, 1250,
         {0, 1250}},
        {"a success reporting the whole buffer is one", 999, "2 length 1250", true, 1250, {0, 1250}},
        {"a library that has no list", kNoList, "", false, 1024, {0, 1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OKMStandInFolder standIn;
        if (c.listUnits != kNoList)
            standIn.WriteList(ListOfUnits(c.listUnits));
        standIn.WriteFaults(c.faults);
        OKMLibrary library(&standIn.Config());
        EXPECT_EQ(library.GetInstalledProductsList(false), c.fetched);
        EXPECT_EQ(library.Capacity(), c.capacity);
        EXPECT_EQ(LengthsSeen(standIn), c.lengthsSeen);
        // Holds after failed fetches as well: the text is terminated in every case. It may be as
        // long as the capacity, so the NUL can stand one unit behind it.
        EXPECT_LE(std::wcslen(library.Text()), library.Capacity());
        // After a failure only the bound above is checked here, not what the text holds.
        if (c.fetched) {
            EXPECT_EQ(library.Text(), UTF8ToWide(ListOfUnits(c.listUnits) + std::string(c.blanks, ' ')));
        }
    }
}

// The library may fill all it was offered and write no NUL. The text must then end at the capacity
// and not run on into whatever lies behind the buffer.
TEST(OKMLibraryTest, TextWithoutNulEndsWithinTheBuffer)
{
    struct Case {
        const char* what;
        std::string faults;
        size_t listUnits;
        uint32_t capacity;
    };
    // In the first case the need of 3 gives trunc(3.75) = 3, so the two units are followed by one
    // blank and no room is left over. In the second, 1024 - 999 = 25 blanks fill the buffer.
    const Case cases[] = {
        // Where 1.25 times the need adds nothing, the library may fill the
        // whole buffer.
        {"a grown buffer exactly as long as the library was told", "2 no-nul", 2, 3},
        {"the first buffer, filled whole", "1 result 5\n1 length 1024\n2 no-nul", 999, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OKMStandInFolder standIn;
        standIn.WriteList(ListOfUnits(c.listUnits));
        standIn.WriteFaults(c.faults);
        OKMLibrary library(&standIn.Config());
        EXPECT_TRUE(library.GetInstalledProductsList(false));
        EXPECT_EQ(library.Capacity(), c.capacity);
        // The text the library wrote, padded with blanks, and nothing beyond.
        EXPECT_EQ(library.Text(), UTF8ToWide(ListOfUnits(c.listUnits) + std::string(c.capacity - c.listUnits, ' ')));
        // Saving and comparing must find the same end of the text, though the library wrote none.
        library.SaveSnapshot();
        EXPECT_FALSE(library.DiffersFromSnapshot());
    }
}

TEST(OKMLibraryTest, RefusedGrowthKeepsAWorkingBuffer)
{
    OKMStandInFolder standIn;
    standIn.WriteList(ListOfUnits(999));
    OKMLibrary library(&standIn.Config());
    ASSERT_TRUE(library.GetInstalledProductsList(false));
    // Calls 1 and 2 are used up, so this hits the first call of the next fetch. It needs no
    // clearing: the fetch after that starts with call 4.
    standIn.WriteFaults("3 result 138\n3 length 4294967295");
    EXPECT_FALSE(library.GetInstalledProductsList(false));
    EXPECT_EQ(library.Capacity(), 1250u);
    // A failed fetch leaves an empty text, not the list of the fetch before.
    EXPECT_EQ(library.Text(), std::wstring());
    EXPECT_TRUE(library.GetInstalledProductsList(false));
    EXPECT_EQ(library.Text(), UTF8ToWide(ListOfUnits(999)));
    // Three fetches: 0 and 1250, then a single 0 because the refusal comes before any second call,
    // then 0 and 1250 again in the old buffer.
    EXPECT_EQ(LengthsSeen(standIn), (std::vector<uint32_t>{0, 1250, 0, 0, 1250}));
}

// Every Ex operation fetches the list: one that kept its length is fetched
// into the buffer it had, which a new one of the same size would replace.
TEST(OKMLibraryTest, ListOfTheSameLengthKeepsItsBuffer)
{
    OKMStandInFolder standIn;
    standIn.WriteList(ListOfUnits(999));
    OKMLibrary library(&standIn.Config());
    ASSERT_TRUE(library.GetInstalledProductsList(false));
    // Kept only to compare addresses: once the buffer grows, this pointer must not be read.
    const wchar_t* buffer = library.Text();
    standIn.WriteList(std::string(999, 'y'));
    ASSERT_TRUE(library.GetInstalledProductsList(false));
    // Both sides are pointers, so this compares addresses; the next check compares the characters.
    EXPECT_EQ(library.Text(), buffer);
    EXPECT_EQ(library.Text(), UTF8ToWide(std::string(999, 'y')));
    standIn.WriteList(ListOfUnits(1999));
    ASSERT_TRUE(library.GetInstalledProductsList(false));
    // 1999 units and the NUL are 2000, and 1.25 times that is 2500.
    EXPECT_EQ(library.Capacity(), 2500u);
    EXPECT_EQ(library.Text(), UTF8ToWide(ListOfUnits(1999)));
    EXPECT_EQ(LengthsSeen(standIn), (std::vector<uint32_t>{0, 1250, 0, 1250, 0, 2500}));
}

TEST(OKMLibraryTest, SnapshotComparesTextAndReportedLength)
{
    OKMStandInFolder standIn;
    standIn.WriteList("<ProductsInfo>a</ProductsInfo>");
    OKMLibrary library(&standIn.Config());
    // Without a snapshot any text counts as changed, so a first fetch is not taken for an
    // unchanged one.
    EXPECT_TRUE(library.DiffersFromSnapshot());  // no snapshot yet
    ASSERT_TRUE(library.GetInstalledProductsList(false));
    EXPECT_TRUE(library.DiffersFromSnapshot());
    library.SaveSnapshot();
    EXPECT_FALSE(library.DiffersFromSnapshot());

    struct Step {
        const char* what;
        std::string list;
        // Written without its call number, which depends on how many calls the steps before have
        // made and is put in front below.
        std::string secondCallFault;  // for the second call of this step's fetch
        bool differs;
    };
    // The order matters, as each step is compared with the snapshot of the last one that differed.
    // The third step has the text of the second and differs only in the reported length. The last
    // step brings back the very first text, but the snapshot by then holds the longer one.
    const Step steps[] = {
        {"the same text again", "<ProductsInfo>a</ProductsInfo>", "", false},
        {"one unit differs at the same length", "<ProductsInfo>b</ProductsInfo>", "", true},
        {"the same text with another reported length", "<ProductsInfo>b</ProductsInfo>", "length 5", true},
        {"a longer text", "<ProductsInfo>ab</ProductsInfo>", "", true},
        {"the same text again, after the snapshot moved on", "<ProductsInfo>a</ProductsInfo>", "", true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        standIn.WriteList(s.list);
        // The next fetch makes calls CallCount() + 1 and + 2. Before the third step six calls have
        // been made, so its fault becomes 8 length 5. A step without a fault clears the one
        // before.
        standIn.WriteFaults(s.secondCallFault.empty() ? ""
                                                      : std::to_string(standIn.CallCount() + 2) + " " +
                                                            s.secondCallFault);
        ASSERT_TRUE(library.GetInstalledProductsList(false));
        EXPECT_EQ(library.DiffersFromSnapshot(), s.differs);
        if (s.differs)
            library.SaveSnapshot();
    }
}

TEST(OKMLibraryTest, SnapshotFollowsAGrowingBuffer)
{
    OKMStandInFolder standIn;
    OKMLibrary library(&standIn.Config());
    // With their NUL, 1023 and 1024 units need 1024 and 1025, on either side of the first buffer's
    // size. The step from 5000 down to 40 shows that what a longer snapshot held does not count
    // against a shorter text.
    for (size_t units : {10, 1023, 1024, 5000, 40}) {
        SCOPED_TRACE(units);
        standIn.WriteList(ListOfUnits(units));
        ASSERT_TRUE(library.GetInstalledProductsList(false));
        EXPECT_TRUE(library.DiffersFromSnapshot());
        library.SaveSnapshot();
        EXPECT_FALSE(library.DiffersFromSnapshot());
    }
}

TEST(OKMLibraryTest, LoadsFromTheConfiguredFolder)
{
    struct Case {
        const char* what;
        std::wstring nameSuffix;
        // The library to put into the folder, which for the last case is one that loads but lacks
        // the entry point.
        std::wstring standIn;
        bool fetched;
    };
    const Case cases[] = {
        {"ASCII folder", L"", L"OKM.dll", true},
        {"folder outside ASCII", L"-\u00E9\u4E2D\u0100", L"OKM.dll", true},
        {"library without the entry point", L"", L"okm-no-entry\\OKM.dll", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OKMStandInFolder standIn(c.nameSuffix, c.standIn);
        standIn.WriteList(ListOfUnits(100));
        {
            // Lives in a block of its own, so that its destructor has run before the check that
            // the module is gone, while the folder still exists to give the path.
            OKMLibrary library(&standIn.Config());
            // Loading happens on construction, before any fetch, and succeeds even where the entry
            // point is missing.
            EXPECT_NE(::GetModuleHandleW(standIn.LibraryPath().c_str()), nullptr);
            EXPECT_EQ(library.GetInstalledProductsList(false), c.fetched);
            // Without the entry point there is nothing to call, so the fetch fails with no call
            // counted.
            EXPECT_EQ(standIn.CallCount(), c.fetched ? 2u : 0u);
        }
        EXPECT_EQ(::GetModuleHandleW(standIn.LibraryPath().c_str()), nullptr);  // unloaded
    }
}

TEST(OKMLibraryTest, WithoutALibraryEveryFetchFails)
{
    // A module left loaded under this name could be found by the bare name and make the fetches
    // succeed.
    ASSERT_EQ(::GetModuleHandleW(L"OKM.dll"), nullptr);
    OKMStandInFolder empty(L"", L"");
    // The list holds copies that live until the loop ends, so the pointer given to each library
    // stays valid for as long as that library exists.
    for (const sorvic::tarnel::impl::ConfigMap& config :
         {empty.Config(), sorvic::tarnel::impl::ConfigMap(), sorvic::tarnel::impl::ConfigMap{{"OKM_LIB_DIR", ""}}}) {
        OKMLibrary library(&config);
        EXPECT_FALSE(library.GetInstalledProductsList(false));
        EXPECT_FALSE(library.GetInstalledProductsList(false));
        EXPECT_EQ(library.Text(), std::wstring());
    }
    // A null configuration is accepted too, and the fetch fails as it does for a folder without a
    // library.
    OKMLibrary unconfigured(nullptr);
    EXPECT_FALSE(unconfigured.GetInstalledProductsList(false));
}

TEST(OKMLibraryTest, WithoutAFolderLoadsByBareName)
{
    OKMStandInFolder standIn;
    standIn.WriteList(ListOfUnits(100));
    const tnfoundation::testing::DllDirectory onSearchOrder(standIn.Folder().Path());
    const sorvic::tarnel::impl::ConfigMap unconfigured;
    OKMLibrary library(&unconfigured);
    EXPECT_NE(::GetModuleHandleW(standIn.LibraryPath().c_str()), nullptr);
    EXPECT_TRUE(library.GetInstalledProductsList(false));
}
