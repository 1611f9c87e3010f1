/*
 * Runs the file system wrappers against real files in a temporary folder that the fixture fills
 * before each test. Failing calls are checked for the exception type, the system's code and a
 * message that names the call and its paths; successful ones for their effect on disk or the
 * length they return. Calls that merely report a short buffer or the end of a search must return
 * normally. One test changes the current directory, which the whole process shares, and sets it
 * back.
 */
#include "foundation/win32/FileSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/data/ITNString.h"
#include "foundation/io/IOExceptions.h"
#include "support/TemporaryFolder.h"
#include "support/ExpectSysError.h"
#include "support/PoolTest.h"
#include "support/UTF8Text.h"
#include "foundation/win32/DeviceControl.h"
#include "foundation/win32/FileIO.h"
#include "foundation/win32/Find.h"

namespace tnfoundation {
namespace win32 {
namespace {

using testing::ExpectSysError;
using testing::WideToUTF8;

// Provides one existing file, one existing folder, and two paths that do not exist, kept as
// members so that their character pointers stay valid for the whole test.
class FileSystemWrapperTest : public testing::PoolTest {
protected:
    void SetUp() override
    {
        folder_.WriteFile(L"file.txt", "contents");
        folder_.MakeFolder(L"folder");
        file_ = folder_.Child(L"file.txt");
        // Neither missing path is ever created. The first lacks just its last part, while the
        // second lies in a folder that does not exist, and the system reports different codes for
        // the two.
        missing_ = folder_.Child(L"missing");
        inMissing_ = folder_.Child(L"missing\\file.txt");
        existingFolder_ = folder_.Child(L"folder");
    }

    testing::TemporaryFolder folder_;
    std::wstring file_;
    std::wstring missing_;
    std::wstring inMissing_;
    std::wstring existingFolder_;
};

TEST_F(FileSystemWrapperTest, FailuresNameTheCallAndThePaths)
{
    const wchar_t* file = file_.c_str();
    const wchar_t* missing = missing_.c_str();
    const wchar_t* inMissing = inMissing_.c_str();
    const wchar_t* existingFolder = existingFolder_.c_str();
    // Each row holds a call, its code and the full message. A missing last part gives 2 and a
    // missing parent folder gives 3, yet both must arrive as the same exception type. CopyFile
    // from the missing file into the missing folder gives 2, so the source decides. The call names
    // are compared letter for letter, and some of them carry a W while others do not.
    const struct {
        std::function<void()> call;
        int32_t code;
        std::string message;
    } notFound[] = {
        {[&] { win32::DeleteFile(missing); }, 2, "DeleteFile('" + WideToUTF8(missing_) + "') failed"},
        {[&] { win32::CreateFile(inMissing, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr); }, 3,
         "CreateFile('" + WideToUTF8(inMissing_) + "') failed"},
        {[&] { win32::RemoveDirectory(missing); }, 2, "RemoveDirectory('" + WideToUTF8(missing_) + "') failed"},
        {[&] { win32::CopyFile(missing, inMissing, TRUE); }, 2,
         "CopyFile('" + WideToUTF8(missing_) + ", " + WideToUTF8(inMissing_) + "') failed"},
        {[&] { win32::MoveFileEx(missing, file, 0); }, 2,
         "MoveFileEx('" + WideToUTF8(missing_) + ", " + WideToUTF8(file_) + "') failed"},
        {[&] { win32::CreateHardLink(inMissing, file, nullptr); }, 3,
         "CreateHardLink('" + WideToUTF8(inMissing_) + ", " + WideToUTF8(file_) + "') failed"},
        {[&] { win32::GetFileAttributes(missing); }, 2, "GetFileAttributesW('" + WideToUTF8(missing_) + "') failed"},
        {[&] {
             // Left uninitialized on purpose of the call: it is only a place for output, and the
             // call fails before anything is read from it.
             WIN32_FILE_ATTRIBUTE_DATA data;
             win32::GetFileAttributesEx(missing, GetFileExInfoStandard, &data);
         },
         2, "GetFileAttributesEx('" + WideToUTF8(missing_) + "') failed"},
        {[&] {
             WIN32_FIND_DATAW data;
             win32::FindFirstFile(inMissing, &data);
         },
         3, "FindFirstFileW('" + WideToUTF8(inMissing_) + "') failed"},
        {[&] { win32::SetCurrentDirectory(missing); }, 2, "SetCurrentDirectory('" + WideToUTF8(missing_) + "') failed"},
        {[&] {
             ULARGE_INTEGER freeToCaller, total, totalFree;
             win32::GetDiskFreeSpaceEx(inMissing, &freeToCaller, &total, &totalFree);
         },
         3, "GetDiskFreeSpaceExW('" + WideToUTF8(inMissing_) + "') failed"},
        // The shell creates absolute paths only.
        {[&] { win32::SHCreateDirectoryEx(L"relative\\path", nullptr, nullptr); }, ERROR_BAD_PATHNAME,
         "SHCreateDirectory('relative\\path') failed"},
    };
    // The shell's ERROR_BAD_PATHNAME row goes through the same check, so that code has to map to
    // TNFileNotFound as well.
    for (const auto& c : notFound)
        ExpectSysError<io::TNFileNotFound>(c.call, c.code, c.message);

    // Two different system codes, one from creating a folder and one from copying, must lead to
    // the same exception type.
    ExpectSysError<io::TNFileExists>([&] { win32::CreateDirectory(existingFolder, nullptr); }, ERROR_ALREADY_EXISTS,
                                     "CreateDirectory('" + WideToUTF8(existingFolder_) + "') failed");
    // TRUE forbids overwriting, so copying the file onto itself fails because the target exists.
    ExpectSysError<io::TNFileExists>([&] { win32::CopyFile(file, file, TRUE); }, ERROR_FILE_EXISTS,
                                     "CopyFile('" + WideToUTF8(file_) + ", " + WideToUTF8(file_) + "') failed");
}

TEST_F(FileSystemWrapperTest, SuccessfulCalls)
{
    // The steps build on each other: the copy is what gets moved, and the moved file is what gets
    // deleted. The original stays in place for the size check further down.
    const std::wstring copy = folder_.Child(L"copy.txt");
    win32::CopyFile(file_.c_str(), copy.c_str(), TRUE);
    EXPECT_EQ("contents", folder_.ReadFile(L"copy.txt"));
    const std::wstring moved = folder_.Child(L"moved.txt");
    win32::MoveFileEx(copy.c_str(), moved.c_str(), 0);
    EXPECT_FALSE(folder_.Exists(L"copy.txt"));
    EXPECT_EQ("contents", folder_.ReadFile(L"moved.txt"));
    win32::DeleteFile(moved.c_str());
    EXPECT_FALSE(folder_.Exists(L"moved.txt"));

    // Tests the one bit, because the system may set further attributes on a folder.
    EXPECT_NE(0u, win32::GetFileAttributes(existingFolder_.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    WIN32_FILE_ATTRIBUTE_DATA data;
    win32::GetFileAttributesEx(file_.c_str(), GetFileExInfoStandard, &data);
    // The file was written with "contents", which is 8 bytes; the high half of the size plays no
    // part for so small a file.
    EXPECT_EQ(8u, data.nFileSizeLow);

    // Neither a nor a\b exists yet, so the shell call has to create the levels in between too.
    // RemoveDirectory then takes away c alone and leaves its parents.
    const std::wstring nested = folder_.Child(L"a\\b\\c");
    win32::SHCreateDirectoryEx(nested.c_str(), nullptr, nullptr);
    EXPECT_TRUE(folder_.Exists(L"a\\b\\c"));
    win32::RemoveDirectory(nested.c_str());
    EXPECT_FALSE(folder_.Exists(L"a\\b\\c"));

    ULARGE_INTEGER freeToCaller, total, totalFree;
    win32::GetDiskFreeSpaceEx(folder_.Path().c_str(), &freeToCaller, &total, &totalFree);
    // The total is the one figure that is sure to be above zero; the free space may be anything on
    // a full disk or under a quota.
    EXPECT_GT(total.QuadPart, 0u);
}

TEST_F(FileSystemWrapperTest, ShellFileOperationReportsTheReturnedValue)
{
    // A file inside makes the folder non-empty, so its removal shows that the delete works on the
    // contents too.
    folder_.WriteFile(L"folder\\inner.txt", "");
    // Lists of paths end in two NULs.
    std::wstring from = existingFolder_ + L'\0';
    // Zeroing the structure leaves the unused members, such as the owner window and the target
    // list, at null.
    SHFILEOPSTRUCTW operation = {};
    operation.wFunc = FO_DELETE;
    // The operation keeps a pointer into this string and is used twice, so the string must stay
    // alive and unchanged until the second call is over.
    operation.pFrom = from.c_str();
    // Without this flag the shell could open a dialog and the test would wait for someone to
    // answer it.
    operation.fFlags = FOF_NO_UI;
    win32::SHFileOperation(&operation);
    EXPECT_FALSE(folder_.Exists(L"folder"));
    try {
        // The same operation again, now with its source gone, has to fail.
        win32::SHFileOperation(&operation);
        ADD_FAILURE() << "no exception";
    } catch (const system::TNSysError& error) {
        // The shell function returns its own error value, so the test demands a nonzero code and
        // not a certain one.
        EXPECT_NE(0, error.Code());
        const std::string message = error.Message()->UTF8CString();
        // The expected start is built from the exception's own code, which ties the printed number
        // to it. The text after the colon comes from the system and can differ in wording, so it
        // is left out.
        const std::string start = "SHFileOperation() failed <" + std::to_string(error.Code()) + ": ";
        EXPECT_EQ(start, message.substr(0, start.size()));
    }
}

TEST_F(FileSystemWrapperTest, LengthsOfTheBufferCalls)
{
    // Too small a buffer: the length needed, NUL included, and no exception.
    const DWORD needed = win32::GetFullPathName(file_.c_str(), 0, nullptr, nullptr);
    // The two results count differently: a call with too small a buffer includes the NUL, a
    // successful one does not. For a path of 20 units that is 21 here and 20 below.
    EXPECT_EQ(file_.size() + 1, needed);
    wchar_t buffer[MAX_PATH];
    wchar_t* filePart = nullptr;
    EXPECT_EQ(file_.size(), win32::GetFullPathName(file_.c_str(), MAX_PATH, buffer, &filePart));
    EXPECT_STREQ(file_.c_str(), buffer);
    // The file part is a pointer into the buffer, not a string of its own, so it is good just as
    // long as the buffer keeps this path.
    EXPECT_STREQ(L"file.txt", filePart);
    EXPECT_EQ(file_.size(), win32::GetFullPathName(file_.c_str(), MAX_PATH, buffer, nullptr));

    const DWORD tempLength = win32::GetTempPath(MAX_PATH, buffer);
    EXPECT_EQ(std::wcslen(buffer), tempLength);
    // One unit has room for the NUL alone, so the result is the size needed, which must exceed the
    // size given.
    EXPECT_GT(win32::GetTempPath(1, buffer), 1u);

    const DWORD currentLength = win32::GetCurrentDirectory(MAX_PATH, buffer);
    EXPECT_EQ(std::wcslen(buffer), currentLength);
    // Copied out because the buffer is overwritten below, while the old directory is still needed
    // for the last line.
    const std::wstring current(buffer);
    win32::SetCurrentDirectory(folder_.Path().c_str());
    win32::GetCurrentDirectory(MAX_PATH, buffer);
    EXPECT_STREQ(folder_.Path().c_str(), buffer);
    // The checks above do not end the test when they fail, so this line is still reached. Windows
    // also refuses to remove a folder that is a process's current directory.
    win32::SetCurrentDirectory(current.c_str());
}

TEST_F(FileSystemWrapperTest, FindWalksEveryEntryAndEndsWithoutException)
{
    folder_.WriteFile(L"second.txt", "");
    WIN32_FIND_DATAW data;
    const HANDLE search = win32::FindFirstFile(folder_.Child(L"*").c_str(), &data);
    // FindFirstFile has already delivered one entry, so counting starts at one.
    int entries = 1;
    while (win32::FindNextFile(search, &data))
        ++entries;
    // ".", "..", file.txt, folder, second.txt
    EXPECT_EQ(5, entries);
    // Asking again after the end must give the same answer, not an exception.
    EXPECT_FALSE(win32::FindNextFile(search, &data));
    win32::FindClose(search);
}

TEST_F(FileSystemWrapperTest, DeviceControlFailureNamesTheControlCode)
{
    const HANDLE file =
        win32::CreateFile(file_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char buffer[64];
    try {
        // A plain file is no reparse point.
        win32::DeviceIoControlOutput(file, 0x900A8, buffer, sizeof buffer, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const system::TNSysError& error) {
        const std::string message = error.Message()->UTF8CString();
        // The control code appears in lower-case hexadecimal without a prefix. The comparison
        // stops at the bracket, before the error code and the system's text.
        const std::string start = "DeviceIoControl(ioCtlCode = 900a8) failed <";
        EXPECT_EQ(start, message.substr(0, start.size())) << message;
    }
    ::CloseHandle(file);
}

} // namespace
} // namespace win32
} // namespace tnfoundation
