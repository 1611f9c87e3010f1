#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/LibraryLoading.h"
#include "catalogue/VeskLibrary.h"
#include "support/StandIns.h"
#include "support/TemporaryFolder.h"
#include "support/UTF8Text.h"
#include "support/VeskStandInCopy.h"

namespace {

using sorvic::tarnel::impl::ConfigMap;
using tnfoundation::testing::DllDirectory;
using tnfoundation::testing::TemporaryFolder;
using tnfoundation::testing::WideToUTF8;
using tnfoundation::testing::VeskLine;
using tnfoundation::testing::VeskStandInCopy;

// The subdomain {app} leads through RelayoCode to the domain "code", which holds the specifier.
// The two times differ, 111 and 112, so that a mix-up of the configuration and product calls
// shows.
const std::string kDatabase = VeskLine({"config-time", "111"}) + VeskLine({"product-time", "112"}) +
                              VeskLine({"subdomain", "{app}"}) + VeskLine({"value", "{app}", "RelayoCode", "code"}) +
                              VeskLine({"value", "code", "Specifier", "app-1.0"}) +
                              VeskLine({"launch", "{app}", "C:\\Apps\\app.exe"});

// A stand-in in a fresh folder with the database above, and the library
// configured to load it.
class VeskLibraryTest : public ::testing::Test
{
protected:
    // The derived fixtures pass another DLL name for built and keep the same database and
    // configuration.
    explicit VeskLibraryTest(const std::wstring& built = L"sorvic_vesk.dll")
        : standIn(folder.Path(), built),
          config{{"SORVIC_VESK_DIR", standIn.FolderUTF8()}}
    {
        standIn.WriteData(kDatabase);
    }

    // The order of these members matters: standIn is initialised from folder's path and config
    // from standIn's folder. Destruction runs the other way, so the folder outlives the copy
    // inside it.
    TemporaryFolder folder;
    VeskStandInCopy standIn;
    ConfigMap config;
};

// Walks the list to its closing null pointer and copies the texts; a null list gives an empty
// vector. The list must still be readable at the time of the call.
std::vector<std::string> Texts(ZrkTextList list)
{
    std::vector<std::string> texts;
    for (; list && *list; ++list)
        texts.push_back(*list);
    return texts;
}

}  // namespace

TEST(VeskLibraryLoadingTest, KeyNamesTheFolderElseTheSearchOrder)
{
    // Absent leaves the key out of the map and Empty stores an empty string; both are expected to
    // fall back to the search order.
    enum class Key { Absent, Empty, Folder };
    struct Case
    {
        const char* title;
        Key key;
        bool configuredHasLibrary;
        bool searchOrderHasLibrary;
        int result;     // of GetConfigLastModTime
        uint32_t time;  // 111 from the configured folder, 222 from the search order
    };
    const Case cases[] = {
        {"key absent, library on the search order", Key::Absent, false, true, 0, 222},
        {"key absent, no library anywhere", Key::Absent, false, false, kLibraryCallNotMade, 5},
        {"key empty, library on the search order", Key::Empty, false, true, 0, 222},
        {"folder without the library", Key::Folder, false, true, 0, 222},
        {"folder with the library", Key::Folder, true, true, 0, 111},
        {"folder with the library, nothing else", Key::Folder, true, false, 0, 111},
        {"nothing anywhere", Key::Folder, false, false, kLibraryCallNotMade, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The folders are declared first so that they are destroyed last, after the library, the
        // search-order entry and the copies that lie in them.
        TemporaryFolder configured;
        TemporaryFolder searched;
        std::unique_ptr<VeskStandInCopy> configuredCopy;
        if (c.configuredHasLibrary) {
            configuredCopy.reset(new VeskStandInCopy(configured.Path()));
            configuredCopy->WriteData(VeskLine({"config-time", "111"}));
        }
        // This copy answers 222 where the configured one answers 111, so the time read tells which
        // of the two was loaded.
        const VeskStandInCopy searchedCopy(searched.Path());
        searchedCopy.WriteData(VeskLine({"config-time", "222"}));
        std::unique_ptr<DllDirectory> onSearchOrder(c.searchOrderHasLibrary ? new DllDirectory(searched.Path())
                                                                             : nullptr);
        ConfigMap config;
        if (c.key != Key::Absent)
            config["SORVIC_VESK_DIR"] = c.key == Key::Empty ? "" : WideToUTF8(configured.Path());
        // The copy above is made in all cases; where the search order is to offer no library, its
        // DLL is deleted here, before VeskLibrary is constructed.
        if (!c.searchOrderHasLibrary)
            ::DeleteFileW(searchedCopy.LibraryPath().c_str());
        VeskLibrary library(&config);
        // 5 is neither copy's time, so finding it afterwards shows that a call not made left the
        // variable alone.
        uint32_t time = 5;
        EXPECT_EQ(library.GetConfigLastModTime(&time), c.result);
        EXPECT_EQ(time, c.time);
    }
}

TEST_F(VeskLibraryTest, GuardedCallsAnswerTheLibraryOrNotMadeOrThrew)
{
    struct Case
    {
        const char* title;
        std::string faults;  // lines added to the database
        bool session;        // a session is opened first
        const char* entry;   // the stand-in's entry point the call reaches
        std::function<int(VeskLibrary&)> call;
        int result;
        int calls;  // of entry
    };
    // The lambdas give calls with different parameters one signature, so that a single table can
    // hold them. Each keeps its out variables local and hands back just the result code.
    const auto data = [](VeskLibrary& library) {
        const char* value = nullptr;
        return library.GetDomainData(1, "code", "Specifier", &value);
    };
    const auto keys = [](VeskLibrary& library) {
        ZrkTextList list = nullptr;
        return library.GetDomainDataKeys(1, "code", &list);
    };
    const auto subdomains = [](VeskLibrary& library) {
        ZrkTextList list = nullptr;
        return library.GetDomainDataSubdomains(1, &list);
    };
    const auto configTime = [](VeskLibrary& library) {
        uint32_t time = 0;
        return library.GetConfigLastModTime(&time);
    };
    const auto productTime = [](VeskLibrary& library) {
        uint32_t time = 0;
        return library.GetProductLastModTime(&time);
    };
    const auto launchPath = [](VeskLibrary& library) {
        char buffer[1024] = {};
        // The size goes in as the buffer's capacity; the library writes the needed size back
        // through the same variable.
        uint32_t size = sizeof buffer;
        return library.GetAppLaunchPath("{app}", buffer, &size);
    };
    // The count tells apart failures on either side of the guard. Without a session the data calls
    // are refused before the library is reached, so 0 calls are expected; a call that throws did
    // reach it, so 1 is. Results such as 7 and 9 must come through unchanged.
    const Case cases[] = {
        {"value without a session", "", false, "zrkGetDomainData", data, kLibraryCallNotMade, 0},
        {"keys without a session", "", false, "zrkGetDomainDataKeys", keys, kLibraryCallNotMade, 0},
        {"subdomains without a session", "", false, "zrkGetDomainDataSubdomains", subdomains,
         kLibraryCallNotMade, 0},
        {"value", "", true, "zrkGetDomainData", data, 0, 1},
        {"keys", "", true, "zrkGetDomainDataKeys", keys, 0, 1},
        {"subdomains", "", true, "zrkGetDomainDataSubdomains", subdomains, 0, 1},
        {"configuration time needs no session", "", false, "zrkGetLastModTime", configTime, 0, 1},
        {"product time needs no session", "", false, "zltGetLastModTime", productTime, 0, 1},
        {"launch path needs no session", "", false, "zltGetAppLaunchPath", launchPath, 0, 1},
        {"value: the library's own result", VeskLine({"fault", "zrkGetDomainData", "result", "7"}), true,
         "zrkGetDomainData", data, 7, 1},
        {"configuration time: the library's own result", VeskLine({"fault", "zrkGetLastModTime", "result", "9"}),
         false, "zrkGetLastModTime", configTime, 9, 1},
        {"value throws", VeskLine({"fault", "zrkGetDomainData", "throw"}), true, "zrkGetDomainData", data,
         kLibraryCallThrew, 1},
        {"keys throw", VeskLine({"fault", "zrkGetDomainDataKeys", "throw"}), true, "zrkGetDomainDataKeys", keys,
         kLibraryCallThrew, 1},
        {"subdomains throw", VeskLine({"fault", "zrkGetDomainDataSubdomains", "throw"}), true,
         "zrkGetDomainDataSubdomains", subdomains, kLibraryCallThrew, 1},
        {"configuration time throws", VeskLine({"fault", "zrkGetLastModTime", "throw"}), false, "zrkGetLastModTime",
         configTime, kLibraryCallThrew, 1},
        {"product time throws", VeskLine({"fault", "zltGetLastModTime", "throw"}), false, "zltGetLastModTime",
         productTime, kLibraryCallThrew, 1},
        {"launch path throws", VeskLine({"fault", "zltGetAppLaunchPath", "throw"}), false, "zltGetAppLaunchPath",
         launchPath, kLibraryCallThrew, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        standIn.WriteData(kDatabase + c.faults);
        VeskLibrary library(&config);
        if (c.session)
            library.OpenSession();
        // Cleared after the session is opened, so that the count covers the call under test and
        // not what constructing the library or opening the session did.
        standIn.ClearCalls();
        EXPECT_EQ(c.call(library), c.result);
        EXPECT_EQ(standIn.Calls(c.entry), c.calls);
        // In the cases without a session this close has nothing to end, and the number of open
        // sessions must still be 0.
        library.CloseSession();
        EXPECT_EQ(standIn.OpenSessions(), 0);
    }
}

TEST_F(VeskLibraryTest, NullTimeOutPointerIsNotPassedOn)
{
    VeskLibrary library(&config);
    standIn.ClearCalls();
    EXPECT_EQ(library.GetConfigLastModTime(nullptr), kLibraryCallNotMade);
    EXPECT_EQ(library.GetProductLastModTime(nullptr), kLibraryCallNotMade);
    // An empty call record shows that the null pointers were caught before the library was
    // entered, not rejected by it.
    EXPECT_TRUE(standIn.Order().empty());
}

TEST_F(VeskLibraryTest, ReadsTheDatabaseInsideASession)
{
    VeskLibrary library(&config);
    library.OpenSession();
    ZrkTextList subdomains = nullptr;
    ASSERT_EQ(library.GetDomainDataSubdomains(1, &subdomains), 0);
    EXPECT_EQ(Texts(subdomains), std::vector<std::string>({"{app}"}));
    ZrkTextList keys = nullptr;
    ASSERT_EQ(library.GetDomainDataKeys(1, "{app}", &keys), 0);
    EXPECT_EQ(Texts(keys), std::vector<std::string>({"RelayoCode"}));
    const char* value = nullptr;
    ASSERT_EQ(library.GetDomainData(1, "code", "Specifier", &value), 0);
    EXPECT_STREQ(value, "app-1.0");
    char buffer[1024] = {};
    uint32_t size = sizeof buffer;
    ASSERT_EQ(library.GetAppLaunchPath("{app}", buffer, &size), 0);
    EXPECT_STREQ(buffer, "C:\\Apps\\app.exe");
    uint32_t configTime = 0;
    uint32_t productTime = 0;
    EXPECT_EQ(library.GetConfigLastModTime(&configTime), 0);
    EXPECT_EQ(library.GetProductLastModTime(&productTime), 0);
    EXPECT_EQ(configTime, 111u);
    EXPECT_EQ(productTime, 112u);

    // The stand-in overwrites what it handed out when the session closes, so
    // that a caller reading later is caught.
    library.CloseSession();
    // Seven tildes stand where the seven characters of "app-1.0" were, and five for "{app}" below.
    // A caller must therefore copy texts before it closes the session.
    EXPECT_STREQ(value, "~~~~~~~");
    EXPECT_EQ(Texts(subdomains), std::vector<std::string>({"~~~~~"}));
    EXPECT_EQ(library.GetDomainData(1, "code", "Specifier", &value), kLibraryCallNotMade);
    // The one call counted is the read inside the session; the read after closing did not reach
    // the library.
    EXPECT_EQ(standIn.Calls("zrkGetDomainData"), 1);
}

TEST_F(VeskLibraryTest, LaunchPathThatDoesNotFitIsRefused)
{
    standIn.WriteData(VeskLine({"launch", "{app}", "C:\\ab.exe"}));  // 9 bytes and the NUL
    VeskLibrary library(&config);
    for (const uint32_t capacity : {9u, 10u}) {
        SCOPED_TRACE(capacity);
        char buffer[16];
        // The filler shows which bytes were written. With capacity 9 the first byte must stay '#';
        // with capacity 10 the path and its NUL fill bytes 0 to 9, and byte 10 must stay '#'.
        std::memset(buffer, '#', sizeof buffer);
        uint32_t size = capacity;
        const int result = library.GetAppLaunchPath("{app}", buffer, &size);
        EXPECT_EQ(result == 0, capacity == 10u);
        // The size comes back as 10 in both rounds, the NUL included, so a refused caller learns
        // how large a buffer it needs.
        EXPECT_EQ(size, 10u);
        EXPECT_EQ(buffer[0], capacity == 10u ? 'C' : '#');
        EXPECT_EQ(buffer[10], '#');
    }
}

TEST_F(VeskLibraryTest, FailedOpenLeavesNoSession)
{
    struct Case
    {
        const char* title;
        std::string fault;
        int closes;  // the handle the library wrote is closed
    };
    // A failed open may still have written a handle. The wrapper must then close it at once, or
    // the session would stay open in the library; where no handle was written there must be no
    // close at all.
    const Case cases[] = {
        {"result", VeskLine({"fault", "zrkOpenSessionNoCreate", "result", "5"}), 0},
        {"handle written, then a result", VeskLine({"fault", "zrkOpenSessionNoCreate", "handle-and-fail", "5"}), 1},
        {"handle written, then thrown", VeskLine({"fault", "zrkOpenSessionNoCreate", "throw"}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        standIn.WriteData(kDatabase + c.fault);
        VeskLibrary library(&config);
        standIn.ClearCalls();
        library.OpenSession();
        EXPECT_EQ(standIn.Calls("zrkCloseSession"), c.closes);
        EXPECT_EQ(standIn.OpenSessions(), 0);
        const char* value = nullptr;
        EXPECT_EQ(library.GetDomainData(1, "code", "Specifier", &value), kLibraryCallNotMade);
        EXPECT_EQ(value, nullptr);
        // The handle was already dealt with inside OpenSession, so this close must not add a
        // second one: the count stays at c.closes.
        library.CloseSession();
        EXPECT_EQ(standIn.Calls("zrkCloseSession"), c.closes);
        EXPECT_EQ(standIn.Calls("zrkGetDomainData"), 0);
    }
}

TEST_F(VeskLibraryTest, CloseThatThrowsEndsTheSessionHere)
{
    standIn.WriteData(kDatabase + VeskLine({"fault", "zrkCloseSession", "throw"}));
    VeskLibrary library(&config);
    library.OpenSession();
    library.CloseSession();
    // The first close threw inside the library, yet the wrapper must have forgotten the handle.
    // This second close would otherwise pass it on again and raise the count to 2.
    library.CloseSession();
    EXPECT_EQ(standIn.Calls("zrkCloseSession"), 1);
    const char* value = nullptr;
    EXPECT_EQ(library.GetDomainData(1, "code", "Specifier", &value), kLibraryCallNotMade);
}

TEST_F(VeskLibraryTest, SessionHolderClosesOnEveryWayOut)
{
    VeskLibrary library(&config);
    try {
        VeskLibrary::Session session(library);
        EXPECT_EQ(standIn.OpenSessions(), 1);
        // Leaves the scope by an exception, so the holder's destructor has to close the session
        // during stack unwinding. The int is caught below, which lets the test go on to check for
        // exactly one close.
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(standIn.OpenSessions(), 0);
    EXPECT_EQ(standIn.Calls("zrkCloseSession"), 1);
}

TEST(VeskLibraryMissingTest, EveryCallAnswersNotMade)
{
    const ConfigMap config;
    VeskLibrary library(&config);
    library.OpenSession();
    const char* value = nullptr;
    ZrkTextList list = nullptr;
    uint32_t time = 3;
    char buffer[1024] = {};
    uint32_t size = sizeof buffer;
    EXPECT_EQ(library.GetDomainData(1, "d", "k", &value), kLibraryCallNotMade);
    EXPECT_EQ(library.GetDomainDataKeys(1, "d", &list), kLibraryCallNotMade);
    EXPECT_EQ(library.GetDomainDataSubdomains(1, &list), kLibraryCallNotMade);
    EXPECT_EQ(library.GetConfigLastModTime(&time), kLibraryCallNotMade);
    EXPECT_EQ(library.GetProductLastModTime(&time), kLibraryCallNotMade);
    EXPECT_EQ(library.GetAppLaunchPath("{app}", buffer, &size), kLibraryCallNotMade);
    library.CloseSession();
    // The out variables keep the values they were given above, 3 and 1024 among them, so a caller
    // cannot take them for an answer and has to check the result code.
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(time, 3u);
    EXPECT_EQ(size, 1024u);
}

class VeskLibraryWithoutSessionsTest : public VeskLibraryTest
{
protected:
    VeskLibraryWithoutSessionsTest()
        : VeskLibraryTest(L"sorvic_vesk_without_sessions.dll")
    {
    }
};

TEST_F(VeskLibraryWithoutSessionsTest, NothingIsReadButTheTimes)
{
    VeskLibrary library(&config);
    library.OpenSession();
    ZrkTextList list = nullptr;
    // OpenSession was called, yet no session came about with this build, so the read is refused
    // just as it is before a session is opened. The configuration time is still answered because
    // it needs none.
    EXPECT_EQ(library.GetDomainDataSubdomains(1, &list), kLibraryCallNotMade);
    EXPECT_EQ(standIn.Calls("zrkGetDomainDataSubdomains"), 0);
    uint32_t time = 0;
    EXPECT_EQ(library.GetConfigLastModTime(&time), 0);
    EXPECT_EQ(time, 111u);
}

class VeskLibraryWithoutProductTest : public VeskLibraryTest
{
protected:
    VeskLibraryWithoutProductTest()
        : VeskLibraryTest(L"sorvic_vesk_without_product.dll")
    {
    }
};

TEST_F(VeskLibraryWithoutProductTest, ProductCallsAreNotMade)
{
    VeskLibrary library(&config);
    uint32_t time = 0;
    char buffer[1024] = {};
    uint32_t size = sizeof buffer;
    // The product time and the launch path share the product side of the library and are both
    // refused here. The configuration time below must still be read, which shows that a missing
    // part does not disable the rest.
    EXPECT_EQ(library.GetProductLastModTime(&time), kLibraryCallNotMade);
    EXPECT_EQ(library.GetAppLaunchPath("{app}", buffer, &size), kLibraryCallNotMade);
    EXPECT_EQ(library.GetConfigLastModTime(&time), 0);
    EXPECT_EQ(time, 111u);
}
