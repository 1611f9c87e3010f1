/*
 * Exercises the static file operations on real files in a temporary folder: queries, times,
 * copying, moving, links, deletion, folder trees, listing, whole-file reads and writes, and
 * junctions. The fixture creates file.txt and folder afresh for each test, and Child turns a short
 * name into the path that the calls take. Results are largely checked through the temporary
 * folder's own helpers, so that one File call is not vouched for only by another. Failures are
 * expected as typed exceptions, in places with their code and message. The last test repeats
 * succeeding and failing calls and compares the process's handle count.
 */
#include "foundation/io/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/base/AutoReleasePoolScope.h"
#include "foundation/base/TNException.h"
#include "foundation/data/Data.h"
#include "foundation/data/ITNString.h"
#include "foundation/data/MutableData.h"
#include "foundation/data/MutableList.h"
#include "foundation/io/IOExceptions.h"
#include "foundation/io/Path.h"
#include "support/TemporaryFolder.h"
#include "support/ExpectSysError.h"
#include "support/HandleCount.h"
#include "support/HeldFile.h"
#include "support/PoolTest.h"
#include "support/UTF8Text.h"
#include "support/WriteTime.h"
#include "foundation/util/Date.h"

namespace tnfoundation {
namespace io {
namespace {

using data::ITNString;
using testing::WideToUTF8;

// 1970-01-01 00:00:00 UTC as a FILETIME.
constexpr uint64_t kFileTimeOf1970 = 116444736000000000ull;

data::ITNData* Bytes(const std::string& text)
{
    return data::Data::Create(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int64_t>(text.size()));
}

// Copies by length, so that contents with zero bytes inside can be compared whole.
std::string Text(data::ITNData* data)
{
    return std::string(reinterpret_cast<const char*>(data->Bytes()), static_cast<size_t>(data->Length()));
}

using testing::HeldFile;
using testing::SetWriteTime;

// Sorts the names, because the order in which a file system lists entries is not something a test
// can rely on. The cast requires that the list holds strings only.
std::vector<std::string> Names(data::MutableList* list)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < list->Count(); ++i)
        names.push_back(static_cast<ITNString*>(list->ItemAt(i))->UTF8CString());
    std::sort(names.begin(), names.end());
    return names;
}

class FileTest : public testing::PoolTest {
protected:
    void SetUp() override
    {
        // Later tests count on these exact contents: the locked write test expects a size of 8.
        folder_.WriteFile(L"file.txt", "contents");
        folder_.MakeFolder(L"folder");
    }

    ITNString* Child(const wchar_t* name) { return folder_.ChildString(name); }

    testing::TemporaryFolder folder_;
};

TEST_F(FileTest, ExistsIsDirectoryAndIsReparsePoint)
{
    // A trailing separator must not hide a folder, and a path whose parent is missing answers
    // false just like a missing entry, without an exception.
    const struct {
        const wchar_t* name;
        bool exists;
        bool directory;
    } cases[] = {
        {L"file.txt", true, false},
        {L"folder", true, true},
        {L"folder\\", true, true},
        {L"missing", false, false},
        {L"missing\\deeper", false, false},
    };
    for (const auto& c : cases) {
        ITNString* path = Child(c.name);
        EXPECT_EQ(c.exists, File::Exists(path)) << WideToUTF8(c.name);
        EXPECT_EQ(c.directory, File::IsDirectory(path)) << WideToUTF8(c.name);
        EXPECT_FALSE(File::IsReparsePoint(path)) << WideToUTF8(c.name);
    }
}

TEST_F(FileTest, ModificationTimeOfFilesAndFolders)
{
    // A FILETIME counts steps of 100 nanoseconds, so 15000000 of them are 1.5 seconds after 1970.
    // The fraction shows that the time is not cut to whole seconds.
    SetWriteTime(folder_.Child(L"file.txt"), kFileTimeOf1970 + 15000000);
    util::Date* time = File::ModificationTime(Child(L"file.txt"));
    EXPECT_EQ(1.5, time->TimeInterval());
    EXPECT_TRUE(time->Equals(util::Date::Create(1.5)));
    // The date belongs to the autorelease pool; the caller has nothing to release.
    EXPECT_TRUE(base::ITNAutoReleasePool::Contains(time));

    const std::wstring folder = folder_.Child(L"folder");
    // 10000000000 steps of 100 nanoseconds are 1000 seconds.
    SetWriteTime(folder, kFileTimeOf1970 + 10000000000ull);
    EXPECT_EQ(1000.0, File::ModificationTime(Child(L"folder"))->TimeInterval());
    // Folder texts that end in a separator, as the manifest folders do.
    EXPECT_EQ(1000.0, File::ModificationTime(Child(L"folder\\"))->TimeInterval());
    EXPECT_EQ(1000.0, File::ModificationTime(Child(L"folder/"))->TimeInterval());

    // A new entry changes the folder's time; rewriting a file in place does not.
    folder_.WriteFile(L"folder\\inner.txt", "first");
    util::Date* afterCreation = File::ModificationTime(Child(L"folder"));
    EXPECT_FALSE(afterCreation->Equals(util::Date::Create(1000.0)));
    // The new time comes from the clock, so it can only be compared with now, within a minute.
    EXPECT_NEAR(util::NowSeconds(), afterCreation->TimeInterval(), 60.0);
    // Puts the folder back to 1000 seconds; without this the rewrite below could not be told from
    // the creation just before it.
    SetWriteTime(folder, kFileTimeOf1970 + 10000000000ull);
    File::WriteAll(Child(L"folder\\inner.txt"), Bytes("second"), false);
    EXPECT_TRUE(File::ModificationTime(Child(L"folder"))->Equals(util::Date::Create(1000.0)));

    // Code 2 is the Windows error for a file that is not found. The message names the system call
    // and the full path.
    testing::ExpectSysError<TNFileNotFound>([&] { File::ModificationTime(Child(L"missing")); }, 2,
                                           "GetFileAttributesEx('" + WideToUTF8(folder_.Child(L"missing")) + "') failed");
}

TEST_F(FileTest, CopyNeverOverwritesMoveReplaces)
{
    File::Copy(Child(L"file.txt"), Child(L"copy.txt"));
    EXPECT_EQ("contents", folder_.ReadFile(L"copy.txt"));
    folder_.WriteFile(L"other.txt", "other");
    // The refusal must come before the target is touched, which the unchanged contents then show.
    EXPECT_THROW(File::Copy(Child(L"other.txt"), Child(L"copy.txt")), TNFileExists);
    EXPECT_EQ("contents", folder_.ReadFile(L"copy.txt"));

    // The same pair of names that Copy refused: Move takes over the existing target, and the
    // source name disappears.
    File::Move(Child(L"other.txt"), Child(L"copy.txt"));
    EXPECT_EQ("other", folder_.ReadFile(L"copy.txt"));
    EXPECT_FALSE(folder_.Exists(L"other.txt"));
    EXPECT_THROW(File::Move(Child(L"missing"), Child(L"copy.txt")), TNFileNotFound);
}

TEST_F(FileTest, HardLinkSharesTheContents)
{
    File::HardLink(Child(L"file.txt"), Child(L"link.txt"));
    EXPECT_EQ("contents", folder_.ReadFile(L"link.txt"));
    // Both names lead to one file, so the write shows through the link only if WriteAll rewrites
    // that file in place. Putting a new file under the name would leave the link with the old
    // contents.
    File::WriteAll(Child(L"file.txt"), Bytes("changed"), false);
    EXPECT_EQ("changed", folder_.ReadFile(L"link.txt"));
    EXPECT_THROW(File::HardLink(Child(L"missing"), Child(L"other.txt")), TNFileNotFound);
}

TEST_F(FileTest, DeleteAndTryDelete)
{
    // The same missing file is an exception for Delete and a plain false for TryDelete.
    testing::ExpectSysError<TNFileNotFound>([&] { File::Delete(Child(L"missing")); }, 2,
                                           "DeleteFile('" + WideToUTF8(folder_.Child(L"missing")) + "') failed");
    EXPECT_FALSE(File::TryDelete(Child(L"missing")));
    // A folder is not removed by the file call; TryDelete reports it as false too.
    EXPECT_FALSE(File::TryDelete(Child(L"folder")));
    EXPECT_TRUE(File::TryDelete(Child(L"file.txt")));
    EXPECT_FALSE(folder_.Exists(L"file.txt"));
    folder_.WriteFile(L"second.txt", "");
    File::Delete(Child(L"second.txt"));
    EXPECT_FALSE(folder_.Exists(L"second.txt"));
}

TEST_F(FileTest, CreateDirectoryAndCreateDirectories)
{
    File::CreateDirectory(Child(L"one"));
    EXPECT_TRUE(File::IsDirectory(Child(L"one")));
    EXPECT_THROW(File::CreateDirectory(Child(L"one")), TNFileExists);
    // Makes one level only: a missing parent is an error, reported with the same type as a missing
    // file.
    EXPECT_THROW(File::CreateDirectory(Child(L"missing\\one")), TNFileNotFound);

    File::CreateDirectories(Child(L"a\\b\\c"));
    EXPECT_TRUE(File::IsDirectory(Child(L"a\\b\\c")));
    // Existing folders: nothing to do.
    File::CreateDirectories(Child(L"a\\b\\c"));
    // Forward slashes and a trailing separator are accepted, and a and b already exist, so only d
    // is new.
    File::CreateDirectories(Child(L"a/b/d/"));
    EXPECT_TRUE(File::IsDirectory(Child(L"a\\b\\d")));
    // A file of that name is an error.
    EXPECT_THROW(File::CreateDirectories(Child(L"file.txt")), system::TNSysError);
}

TEST_F(FileTest, CreateDirectoriesOfARelativePath)
{
    // The current directory belongs to the whole process, and Windows does not delete a folder
    // while it is one. It is saved here and put back before the temporary folder is cleaned up.
    wchar_t current[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, current);
    // Stops the test if the change fails, since the relative path would otherwise be created
    // wherever the process happens to stand.
    ASSERT_TRUE(::SetCurrentDirectoryW(folder_.Path().c_str()));
    File::CreateDirectories(ITNString::Create(L"rel\\ative"));
    ::SetCurrentDirectoryW(current);
    EXPECT_TRUE(folder_.Exists(L"rel\\ative"));
}

TEST_F(FileTest, RemoveDirectory)
{
    File::CreateDirectory(Child(L"empty"));
    File::RemoveDirectory(Child(L"empty"));
    EXPECT_FALSE(folder_.Exists(L"empty"));
    folder_.WriteFile(L"folder\\inner.txt", "");
    // A folder that still has an entry is refused, and the entry stays.
    EXPECT_THROW(File::RemoveDirectory(Child(L"folder")), system::TNSysError);
    EXPECT_THROW(File::RemoveDirectory(Child(L"missing")), TNFileNotFound);
    EXPECT_TRUE(folder_.Exists(L"folder\\inner.txt"));
    // Not recursive: one empty folder, the same call.
    EXPECT_THROW(File::RemoveDirectory(Child(L"folder"), false), system::TNSysError);
}

TEST_F(FileTest, RemoveDirectoryRecursively)
{
    // Missing: nothing.
    File::RemoveDirectory(Child(L"missing"), true);

    // The tree's path as given, with and without a trailing separator.
    for (const wchar_t* given : {L"tree", L"tree\\", L"tree/"}) {
        // Each pass removes the whole tree, so it is built again. It has files at three depths and
        // an empty folder, which a removal that only follows files would miss.
        folder_.MakeFolder(L"tree");
        folder_.MakeFolder(L"tree\\sub");
        folder_.MakeFolder(L"tree\\sub\\deeper");
        folder_.MakeFolder(L"tree\\empty");
        folder_.WriteFile(L"tree\\a.txt", "a");
        folder_.WriteFile(L"tree\\sub\\b.txt", "b");
        folder_.WriteFile(L"tree\\sub\\deeper\\c.txt", "c");
        File::RemoveDirectory(Child(given), true);
        EXPECT_FALSE(folder_.Exists(L"tree")) << WideToUTF8(given);
    }
    // The neighbours of the tree must survive.
    EXPECT_TRUE(folder_.Exists(L"file.txt"));
    EXPECT_TRUE(folder_.Exists(L"folder"));
}

// A failure stops the removal where it stands: what was removed stays removed.
TEST_F(FileTest, RemovingATreeStopsAtAnEntryThatCannotGo)
{
    folder_.MakeFolder(L"tree");
    folder_.MakeFolder(L"tree\\sub");
    folder_.WriteFile(L"tree\\sub\\held.txt", "held");
    {
        // Keeps the file from being deleted until this block ends. The removal outside the block
        // then shows that a half-finished removal can be taken up again with the same call.
        HeldFile held(folder_.Child(L"tree\\sub\\held.txt"));
        EXPECT_THROW(File::RemoveDirectory(Child(L"tree"), true), system::TNSysError);
        EXPECT_TRUE(folder_.Exists(L"tree\\sub\\held.txt"));
    }
    File::RemoveDirectory(Child(L"tree"), true);
    EXPECT_FALSE(folder_.Exists(L"tree"));
}

TEST_F(FileTest, ListGivesTheBareNames)
{
    folder_.WriteFile(L"folder\\one.txt", "");
    folder_.WriteFile(L"folder\\two.xml", "");
    folder_.MakeFolder(L"folder\\three");
    // Folders are listed along with files, without their path and without the "." and ".." entries
    // that a Windows search also delivers.
    EXPECT_EQ((std::vector<std::string>{"one.txt", "three", "two.xml"}), Names(File::List(Child(L"folder"))));
    folder_.MakeFolder(L"empty");
    data::MutableList* empty = File::List(Child(L"empty"));
    // An empty folder gives an empty list, while a missing one is an exception.
    EXPECT_EQ(0, empty->Count());
    EXPECT_TRUE(base::ITNAutoReleasePool::Contains(empty));
    EXPECT_THROW(File::List(Child(L"missing")), TNFileNotFound);
}

TEST_F(FileTest, ReadAll)
{
    folder_.WriteFile(L"empty.txt", "");
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end. The closing CR LF would show any translation of line ends.
    const std::string binary("\0\x01\xFFzz\r\n", 7);
    folder_.WriteFile(L"binary.bin", binary);
    // Contents and errors must be the same with and without the lock.
    for (bool lock : {false, true}) {
        // An empty file gives a data object of length 0, not null.
        EXPECT_EQ(0u, File::ReadAll(Child(L"empty.txt"), lock)->Length());
        EXPECT_EQ("contents", Text(File::ReadAll(Child(L"file.txt"), lock)));
        EXPECT_EQ(binary, Text(File::ReadAll(Child(L"binary.bin"), lock)));
        testing::ExpectSysError<TNFileNotFound>([&] { File::ReadAll(Child(L"missing"), lock); }, 2,
                                               "CreateFile('" + WideToUTF8(folder_.Child(L"missing")) + "') failed");
    }
}

TEST_F(FileTest, ReadAllRefusesFilesItsDataCannotHold)
{
    // Just beyond the largest byte data, and beyond 31 bits; sparse files,
    // whose sizes cost no disk.
    for (long long bytes : {(1ll << 30) + 1, 0x80000000ll}) {
        const std::wstring path = folder_.Child(L"large.bin");
        // Share mode 0 shuts out other openers, so the handle has to be closed before ReadAll can
        // try the file. CREATE_ALWAYS lets the second size reuse the name.
        const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        LARGE_INTEGER size;
        size.QuadPart = bytes;
        // Moving the position and then setting the end there gives the file its size without
        // writing any contents.
        EXPECT_TRUE(::SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
        EXPECT_TRUE(::SetEndOfFile(file)) << ::GetLastError();
        ::CloseHandle(file);
        for (bool lock : {false, true}) {
            try {
                File::ReadAll(Child(L"large.bin"), lock);
                ADD_FAILURE() << "no exception for " << bytes << " bytes";
            } catch (const base::TNException& error) {
                // The size must appear in full: kept in a signed 32-bit number, 2147483648 would
                // come out negative.
                EXPECT_EQ("File '" + WideToUTF8(path) + "' too large (size=" + std::to_string(bytes) + ")",
                          std::string(error.Message()->UTF8CString()));
            }
        }
    }
}

TEST_F(FileTest, WriteAllReplacesTheContents)
{
    for (bool lock : {false, true}) {
        File::WriteAll(Child(L"new.txt"), Bytes("fresh"), lock);
        EXPECT_EQ("fresh", folder_.ReadFile(L"new.txt"));
        // Shorter than "fresh" on purpose: a write that did not cut the file would leave "abcsh".
        File::WriteAll(Child(L"new.txt"), Bytes("abc"), lock);
        EXPECT_EQ("abc", folder_.ReadFile(L"new.txt"));
        // Empty data is a valid write that leaves an empty file, whereas null data is refused
        // below.
        File::WriteAll(Child(L"new.txt"), Bytes(""), lock);
        EXPECT_EQ("", folder_.ReadFile(L"new.txt"));
        EXPECT_EQ("", Text(File::ReadAll(Child(L"new.txt"), lock)));
        File::Delete(Child(L"new.txt"));
    }
    // WriteAll creates the file but not the folder it should stand in.
    EXPECT_THROW(File::WriteAll(Child(L"missing\\new.txt"), Bytes("x"), false), TNFileNotFound);
    EXPECT_THROW(File::WriteAll(Child(L"new.txt"), nullptr, false), base::TNNullPtr);
}

// A locked writer waits for a reader's shared lock without emptying the file
// first: the reader keeps seeing the old contents until it lets go.
TEST_F(FileTest, LockedWriteEmptiesTheFileOnlyUnderItsLock)
{
    const std::wstring path = folder_.Child(L"file.txt");
    // Sharing for reading and writing lets the writer open the file at all. Without it the writer
    // would fail at the open and never come to wait for the lock.
    const HANDLE reader = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, reader);
    OVERLAPPED fromStart = {};
    // Flags of 0 ask for a shared lock, and the range runs from offset 0 over the greatest
    // possible length, so it covers the whole file.
    ASSERT_TRUE(::LockFileEx(reader, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, &fromStart)) << ::GetLastError();

    // Set by the writer thread and read by this one while both run, hence atomic.
    std::atomic<bool> written{false};
    std::atomic<bool> failed{false};
    std::thread writer([&] {
        try {
            // The thread gives the string and data it creates a pool of their own, which ends with
            // the try block.
            base::AutoReleasePoolScope pool;
            File::WriteAll(ITNString::Create(path.c_str()), Bytes("new"), true);
            written = true;
        } catch (...) {
            // An exception that left the thread's function would end the whole process, so it is
            // turned into a flag that this thread checks after the join.
            failed = true;
        }
    });
    ::Sleep(300);
    EXPECT_FALSE(written);
    LARGE_INTEGER size;
    ASSERT_TRUE(::GetFileSizeEx(reader, &size));
    // Still the 8 bytes of "contents". Had the writer emptied the file on opening it, the size
    // would be 0 here although its write was still waiting.
    EXPECT_EQ(8, size.QuadPart);
    char buffer[16] = {};
    DWORD read = 0;
    EXPECT_TRUE(::ReadFile(reader, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ("contents", std::string(buffer, read));

    // The lock has to go before the join: the writer is waiting for it, and joining first would
    // leave both threads waiting for each other. Windows wants the same range here as in the
    // locking call.
    EXPECT_TRUE(::UnlockFile(reader, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF));
    writer.join();
    ::CloseHandle(reader);
    EXPECT_TRUE(written);
    EXPECT_FALSE(failed);
    EXPECT_EQ("new", folder_.ReadFile(L"file.txt"));
}

TEST_F(FileTest, NullPathsAreNullPtr)
{
    EXPECT_THROW(File::Exists(nullptr), base::TNNullPtr);
    EXPECT_THROW(File::IsDirectory(nullptr), base::TNNullPtr);
    EXPECT_THROW(File::IsReparsePoint(nullptr), base::TNNullPtr);
    EXPECT_THROW(File::ModificationTime(nullptr), base::TNNullPtr);
    // With two paths, either one being null is refused, even when the other is valid.
    EXPECT_THROW(File::Copy(nullptr, Child(L"x")), base::TNNullPtr);
    EXPECT_THROW(File::Copy(Child(L"file.txt"), nullptr), base::TNNullPtr);
    EXPECT_THROW(File::Move(Child(L"file.txt"), nullptr), base::TNNullPtr);
    EXPECT_THROW(File::HardLink(nullptr, Child(L"x")), base::TNNullPtr);
    EXPECT_THROW(File::Delete(nullptr), base::TNNullPtr);
    EXPECT_THROW(File::TryDelete(nullptr), base::TNNullPtr);
    EXPECT_THROW(File::CreateDirectory(nullptr), base::TNNullPtr);
    EXPECT_THROW(File::CreateDirectories(nullptr), base::TNNullPtr);
    EXPECT_THROW(File::RemoveDirectory(nullptr), base::TNNullPtr);
    EXPECT_THROW(File::RemoveDirectory(nullptr, true), base::TNNullPtr);
    EXPECT_THROW(File::List(nullptr), base::TNNullPtr);
    EXPECT_THROW(File::ReadAll(nullptr, false), base::TNNullPtr);
    EXPECT_THROW(File::WriteAll(nullptr, Bytes("x"), false), base::TNNullPtr);
    EXPECT_THROW(File::CreateJunction(nullptr, Child(L"x")), base::TNNullPtr);
    EXPECT_THROW(File::CreateJunction(Child(L"folder"), nullptr), base::TNNullPtr);
    // Before the target is looked at.
    EXPECT_THROW(File::CreateJunction(Child(L"missing"), nullptr), base::TNNullPtr);
    EXPECT_THROW(File::ReadJunction(nullptr), base::TNNullPtr);
    // The refused Copy and Move calls that named this file have left it in place.
    EXPECT_TRUE(folder_.Exists(L"file.txt"));
}

// Junctions: the platform may refuse to make them (Wine has none); then the
// folder made for the junction must be gone again and the rest is skipped.
class JunctionTest : public FileTest {
protected:
    // Makes link a junction to target; false when the platform refuses.
    bool MakeJunction(const wchar_t* target, const wchar_t* link)
    {
        // Only system errors count as a refusal by the platform. Any other exception passes
        // through and fails the test.
        try {
            File::CreateJunction(Child(target), Child(link));
            return true;
        } catch (const system::TNSysError& error) {
            EXPECT_FALSE(folder_.Exists(link)) << "the link folder stays after " << error.Code();
            refusal_ = error.Message()->UTF8CString();
            return false;
        }
    }

    // The text of the last refusal, kept beyond the exception so that a skipped test can say why.
    std::string refusal_;
};

TEST_F(JunctionTest, CreateJunctionRefusesMissingTargetsAndExistingLinks)
{
    // A missing target must not leave an empty link folder behind.
    EXPECT_THROW(File::CreateJunction(Child(L"missing"), Child(L"link")), TNFileNotFound);
    EXPECT_FALSE(folder_.Exists(L"link"));
    folder_.WriteFile(L"folder\\kept.txt", "kept");
    folder_.MakeFolder(L"existing");
    // An existing folder is never turned into a junction, even when it is empty.
    EXPECT_THROW(File::CreateJunction(Child(L"folder"), Child(L"existing")), TNFileExists);
    EXPECT_TRUE(folder_.Exists(L"existing"));
    EXPECT_TRUE(folder_.Exists(L"folder\\kept.txt"));
}

TEST_F(JunctionTest, ReadJunctionOfAPlainFolderThrows)
{
    // A plain folder exists but has no target to give, so this is an exception and not a null or
    // empty result.
    EXPECT_THROW(File::ReadJunction(Child(L"folder")), base::TNException);
    EXPECT_THROW(File::ReadJunction(Child(L"missing")), TNFileNotFound);
}

TEST_F(JunctionTest, ReadJunctionGivesTheTargetsFullPath)
{
    if (!MakeJunction(L"folder", L"link"))
        GTEST_SKIP() << "no junctions here: " << refusal_;
    EXPECT_TRUE(File::IsReparsePoint(Child(L"link")));
    // The result equals the ordinary full path of the target, with no prefix in front, so it can
    // be passed on like any other path.
    EXPECT_STREQ(folder_.Child(L"folder").c_str(), File::ReadJunction(Child(L"link"))->UTF16CString());
}

// Inside a tree or as the tree's top, a junction goes by itself and its
// target keeps its contents.
TEST_F(JunctionTest, RemovingATreeRemovesJunctionsNotTheirTargets)
{
    folder_.WriteFile(L"folder\\kept.txt", "kept");
    folder_.MakeFolder(L"tree");
    // Each case gives the junction to make and the path to remove: first a tree around the
    // junction, then the junction itself.
    const struct {
        const wchar_t* link;
        const wchar_t* removed;
    } cases[] = {
        {L"tree\\link", L"tree"},
        {L"link", L"link"},
    };
    for (const auto& c : cases) {
        if (!MakeJunction(L"folder", c.link))
            GTEST_SKIP() << "no junctions here: " << refusal_;
        // Going through the junction instead of removing it would delete kept.txt in the target
        // folder.
        File::RemoveDirectory(Child(c.removed), true);
        EXPECT_FALSE(folder_.Exists(c.removed)) << WideToUTF8(c.link);
        EXPECT_EQ("kept", folder_.ReadFile(L"folder\\kept.txt")) << WideToUTF8(c.link);
    }
}

// Every path that opens a file or a search, in success and in failure, gives
// its handles back.
TEST_F(FileTest, NoHandleLeaks)
{
    // One round can follow another: the files are overwritten, CreateDirectories accepts folders
    // that are still there, and tree is removed again.
    auto exercise = [this] {
        // Ends with the round, so that pooled objects are released before handles are counted.
        base::AutoReleasePoolScope pool;
        File::WriteAll(Child(L"leak.txt"), Bytes("leak"), true);
        File::ReadAll(Child(L"leak.txt"), true);
        File::ReadAll(Child(L"leak.txt"), false);
        File::List(Child(L"folder"));
        File::ModificationTime(Child(L"leak.txt"));
        File::CreateDirectories(Child(L"tree\\a\\b"));
        File::WriteAll(Child(L"tree\\a\\b\\c.txt"), Bytes("c"), false);
        File::RemoveDirectory(Child(L"tree"), true);
        // A removal that fails inside a search.
        File::CreateDirectories(Child(L"held\\a"));
        folder_.WriteFile(L"held\\a\\held.txt", "");
        {
            // The file sits one level down, so the removal fails while it is working below the top
            // folder, and the searches open at that moment must be closed on the way out.
            HeldFile held(folder_.Child(L"held\\a\\held.txt"));
            try {
                File::RemoveDirectory(Child(L"held"), true);
            } catch (const base::TNException&) {
            }
        }
        // Each call fails on a missing path. The exceptions are dropped, since only the handles
        // matter here.
        for (auto failing : std::initializer_list<void (*)(ITNString*)>{
                 [](ITNString* missing) { File::ReadAll(missing, true); },
                 [](ITNString* missing) { File::List(missing); },
                 [](ITNString* missing) { File::RemoveDirectory(missing); },
                 [](ITNString* missing) { File::ReadJunction(missing); },
             }) {
            try {
                failing(Child(L"missing"));
            } catch (const base::TNException&) {
            }
        }
        try {
            File::ReadJunction(Child(L"folder"));
        } catch (const base::TNException&) {
        }
        try {
            // Removing the link lets the next round make it again. Where junctions are refused,
            // the catch takes the exception and the failing path is what gets repeated.
            File::CreateJunction(Child(L"folder"), Child(L"link"));
            File::RemoveDirectory(Child(L"link"), true);
        } catch (const base::TNException&) {
        }
    };
    exercise();  // first-use work (the shell library, literals) out of the count
    const uint32_t before = testing::ProcessHandleCount();
    // Two counts of 0 would be equal and prove nothing.
    ASSERT_NE(0u, before);
    // Many rounds make even one lost handle per round stand out, as a difference of 200.
    for (int i = 0; i < 200; ++i)
        exercise();
    EXPECT_EQ(before, testing::ProcessHandleCount());
}

} // namespace
} // namespace io
} // namespace tnfoundation
