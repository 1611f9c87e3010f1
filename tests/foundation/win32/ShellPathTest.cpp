/*
 * Checks the path functions taken from shlwapi and shell32, and the cached lookup by which such
 * functions are found at run time. A module holder is filled on first use and then kept, and a
 * function's address is stored in an atomic cache that the caller supplies. A failed lookup throws
 * and leaves that cache empty.
 */
#include "foundation/win32/ShellPath.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/base/TNException.h"
#include "foundation/data/ITNString.h"
#include "foundation/base/AutoReleasePoolScope.h"

#include "support/TemporaryFolder.h"
#include "foundation/win32/ShellLibrary.h"

namespace tnfoundation {
namespace win32 {
namespace {

TEST(ShellPathTest, ShlwapiIsLoadedOnceForAllItsFunctions)
{
    testing::TemporaryFolder folder;
    folder.WriteFile(L"file.txt", "");
    EXPECT_TRUE(PathFileExists(folder.Child(L"file.txt").c_str()));
    ASSERT_NE(nullptr, gShlwapiModule);
    // Kept for the last line of the test, which shows that none of the calls in between replaced
    // the holder.
    HMODULE* const holder = gShlwapiModule;
    EXPECT_EQ(::GetModuleHandleW(L"shlwapi.dll"), *holder);

    // The answer is the directory attribute, not TRUE.
    EXPECT_NE(FALSE, PathIsDirectory(folder.Path().c_str()));
    EXPECT_EQ(FALSE, PathIsDirectory(folder.Child(L"file.txt").c_str()));
    EXPECT_EQ(FALSE, PathFileExists(folder.Child(L"missing").c_str()));
    wchar_t buffer[MAX_PATH] = L"C:\\a\\b.txt";
    // This result and the file name below point into the buffer, so both are compared before the
    // buffer is edited in place.
    EXPECT_STREQ(L".txt", PathFindExtension(buffer));
    EXPECT_STREQ(L"b.txt", PathFindFileName(buffer));
    EXPECT_TRUE(win32::PathRemoveFileSpec(buffer));
    EXPECT_STREQ(L"C:\\a", buffer);
    EXPECT_TRUE(PathAppend(buffer, L"c"));
    EXPECT_STREQ(L"C:\\a\\c", buffer);
    // The extension is added and taken off again, so the path must be back at C:\a\c.
    EXPECT_TRUE(PathAddExtension(buffer, L".doc"));
    PathRemoveExtension(buffer);
    EXPECT_STREQ(L"C:\\a\\c", buffer);
    wchar_t combined[MAX_PATH];
    // The second path is relative and gets resolved: C:\a\c with ..\d gives C:\a\d.
    EXPECT_STREQ(L"C:\\a\\d", PathCombine(combined, L"C:\\a\\c", L"..\\d"));
    EXPECT_TRUE(PathCanonicalize(combined, L"C:\\a\\.\\b"));
    EXPECT_STREQ(L"C:\\a\\b", combined);
    wchar_t trailing[MAX_PATH] = L"C:\\a\\";
    PathRemoveBackslash(trailing);
    EXPECT_STREQ(L"C:\\a", trailing);
    EXPECT_EQ(holder, gShlwapiModule);
}

TEST(ShellPathTest, SpecialFoldersComeFromShell32)
{
    wchar_t buffer[MAX_PATH];
    EXPECT_TRUE(SHGetSpecialFolderPath(buffer, CSIDL_APPDATA, FALSE));
    EXPECT_NE(0u, std::wcslen(buffer));
    ASSERT_NE(nullptr, gShell32Module);
    EXPECT_EQ(::GetModuleHandleW(L"shell32.dll"), *gShell32Module);
}

// Threads that meet at a function's first use all get the one address. A
// smoke test: a plain pointer as the cache would pass it too, so it does not
// show that the address is published safely to the other threads.
TEST(ShellLibraryTest, ConcurrentFirstUsesAgreeOnTheAddress)
{
    // The address found directly through the system is the yardstick for what the cache returns.
    const ShellProc expected = reinterpret_cast<ShellProc>(
        reinterpret_cast<void*>(::GetProcAddress(::LoadLibraryW(L"shlwapi.dll"), "PathFileExistsW")));
    for (int round = 0; round < 20; ++round) {
        // A new empty cache in each round makes every round a first use.
        std::atomic<ShellProc> cache{nullptr};
        std::atomic<bool> go{false};
        // Sized before the threads start and never resized after; each thread writes its own
        // element, so no lock is needed.
        std::vector<ShellProc> seen(8, nullptr);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&, i] {
                // Threads spin here until the last one is created, so that their lookups overlap.
                // The index is captured by value because the loop goes on changing it.
                while (!go) {
                }
                seen[i] = reinterpret_cast<ShellProc>(
                    ShellFunction<decltype(&::PathFileExistsW)>(cache, ShellLibrary::Shlwapi, "PathFileExistsW"));
            });
        go = true;
        for (std::thread& thread : threads)
            thread.join();
        // Read only after the joins, when the threads' writes are complete.
        for (ShellProc address : seen)
            EXPECT_EQ(expected, address);
        EXPECT_EQ(expected, cache.load());
    }
}

TEST(ShellLibraryTest, AFailedLookUpLeavesTheCacheEmptyForTheNextTry)
{
    // These tests have no pool fixture, so this one opens its pool before the exceptions and their
    // messages are made.
    base::AutoReleasePoolScope pool;
    std::atomic<ShellProc> cache{nullptr};
    // The second attempt must fail in the same way, which shows that the first one left nothing
    // behind.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            ResolveShellFunction(cache, ShellLibrary::Shlwapi, "NoSuchShellFunction");
            ADD_FAILURE() << "no exception";
        } catch (const base::TNException& error) {
            const std::string message = error.Message()->UTF8CString();
            // 46 is the length of the expected start, up to and including the bracket.
            EXPECT_EQ("GetProcAddress('NoSuchShellFunction') failed <", message.substr(0, 46)) << message;
        }
        EXPECT_EQ(nullptr, cache.load());
    }
}

} // namespace
} // namespace win32
} // namespace tnfoundation
