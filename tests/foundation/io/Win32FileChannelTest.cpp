/*
 * Checks file channels, and standard streams where they share a handle with one. A table of cases
 * fixes which open flags create, empty or refuse a file. The FileChannel fixture opens its
 * temporary file and holds the channel for the tests of seeking, length, appending and closing.
 * The last tests put another handle, or none, in the place of the process's standard error, so
 * they change state of the whole process and must restore it before they end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/Ref.h"
#include "foundation/base/TNException.h"
#include "support/ThrownException.h"
#include "foundation/io/IOExceptions.h"
#include "foundation/io/StdStream.h"
#include "foundation/io/Win32FileChannel.h"
#include "support/PoolTest.h"
#include "support/TempFile.h"

namespace tnfoundation {
namespace {

using io::Win32FileChannel;
using testing::TextOf;

enum class OpenOutcome { Opens, FileNotFound, FileExists };

// The expected contents count after a failed open too: a refused open must leave the old bytes,
// and a missing file reads as empty.
struct OpenCase {
    uint32_t flags;
    bool fileExists;
    OpenOutcome outcome;
    // The file's bytes after opening.
    const char* contents;
};

void PrintTo(const OpenCase& openCase, std::ostream* out)
{
    *out << std::hex << openCase.flags << (openCase.fileExists ? " on an existing file" : " on a missing file");
}

class OpenFlags : public testing::PoolTestWithParam<OpenCase> {
};

TEST_P(OpenFlags, ChooseTheDisposition)
{
    const OpenCase& openCase = GetParam();
    const testing::TempFile file;
    if (openCase.fileExists)
        file.Write("old");
    OpenOutcome outcome = OpenOutcome::Opens;
    try {
        // Declared inside the try block so that the channel is released before the file's contents
        // are read below.
        Ref<Win32FileChannel> channel;
        Win32FileChannel::Open(&channel, data::ITNString::Create(file.Path().c_str()), openCase.flags);
    } catch (const io::TNFileNotFound&) {
        outcome = OpenOutcome::FileNotFound;
    } catch (const io::TNFileExists&) {
        outcome = OpenOutcome::FileExists;
    }
    EXPECT_EQ(outcome, openCase.outcome);
    EXPECT_EQ(file.Contents(), openCase.contents);
}

// In these cases 0x10 lets a missing file be created, 0x08 empties an existing one, and 0x20 next
// to 0x10 refuses an existing one. Refusal wins over emptying: 0x3A on an existing file throws and
// "old" stays. 0x08 without 0x10, as in 0x0A, creates nothing.
const OpenCase kOpenCases[] = {
    {0x3, false, OpenOutcome::FileNotFound, ""},  {0x3, true, OpenOutcome::Opens, "old"},
    {0x12, false, OpenOutcome::Opens, ""},        {0x12, true, OpenOutcome::Opens, "old"},
    {0x32, true, OpenOutcome::FileExists, "old"}, {0x3A, true, OpenOutcome::FileExists, "old"},
    {0x32, false, OpenOutcome::Opens, ""},        {0x1A, true, OpenOutcome::Opens, ""},
    {0x1A, false, OpenOutcome::Opens, ""},        {0x0A, true, OpenOutcome::Opens, ""},
    {0x0A, false, OpenOutcome::FileNotFound, ""},
};

INSTANTIATE_TEST_SUITE_P(Dispositions, OpenFlags, ::testing::ValuesIn(kOpenCases));

class FileChannel : public testing::PoolTest {
protected:
    // The fixture's Ref keeps the channel; the returned pointer is borrowed and must not be
    // released by the test.
    Win32FileChannel* Open(uint32_t flags)
    {
        Win32FileChannel::Open(&channel_, data::ITNString::Create(file_.Path().c_str()), flags);
        return channel_;
    }

    testing::TempFile file_;
    Ref<Win32FileChannel> channel_;
};

TEST_F(FileChannel, MissingFolderNamesThePath)
{
    // The temporary file does not exist yet, so this names an entry of a missing folder. Windows
    // reports that as 3, path not found, and the channel throws the same type as for a missing
    // file.
    const std::wstring path = file_.Path() + L"\\inside";
    try {
        Ref<Win32FileChannel> channel;
        Win32FileChannel::Open(&channel, data::ITNString::Create(path.c_str()), 0x3);
        FAIL();
    } catch (const io::TNFileNotFound& error) {
        EXPECT_EQ(error.Code(), 3);
        // rfind with position 0 tests the beginning alone, because the system's own text after the
        // code depends on the language of Windows.
        EXPECT_EQ(TextOf(error.Message()).rfind(L"CreateFile('" + path + L"') failed <3: ", 0), 0u);
    }
}

TEST_F(FileChannel, NullArgumentsOpenNothing)
{
    EXPECT_THROW(Win32FileChannel::Open(nullptr, data::ITNString::Create(file_.Path().c_str()), 0x12),
                 base::TNNullPtr);
    // 0x12 would have created the file, so its absence shows that the null check comes before the
    // opening.
    EXPECT_FALSE(file_.Exists());
    Ref<Win32FileChannel> channel;
    EXPECT_THROW(Win32FileChannel::Open(&channel, nullptr, 0x12), base::TNNullPtr);
}

TEST_F(FileChannel, AppendWritesAtTheEndAfterASeek)
{
    Win32FileChannel* channel = Open(0x17);
    EXPECT_EQ(channel->Write("abc", 3), 3u);
    // Without appending, the next write would replace the "a" and leave "dbc".
    channel->Seek(0, 0);
    channel->Write("d", 1);
    channel->Close();
    EXPECT_EQ(file_.Contents(), "abcd");
}

TEST_F(FileChannel, SeekPositionAndSize)
{
    file_.Write("0123456789");
    Win32FileChannel* channel = Open(0x1);
    EXPECT_EQ(channel->Size(), 10);
    channel->Seek(4, 0);
    // Moves on from the current position, 4 + 2 = 6; whence 2 below counts from the end, 10 - 1 =
    // 9.
    channel->Seek(2, 1);
    EXPECT_EQ(channel->Position(), 6);
    channel->Seek(-1, 2);
    EXPECT_EQ(channel->Position(), 9);
    // Any other whence counts from the beginning.
    channel->Seek(3, 7);
    char byte = 0;
    EXPECT_EQ(channel->Read(&byte, 1), 1u);
    EXPECT_EQ(byte, '3');
}

TEST_F(FileChannel, SetLengthKeepsThePosition)
{
    file_.Write(std::string(100, 'x'));
    Win32FileChannel* channel = Open(0x3);
    channel->Seek(50, 0);
    channel->SetLength(10);
    EXPECT_EQ(channel->Size(), 10);
    // The position may lie behind the new end: it stays 50 although the file now has 10 bytes.
    EXPECT_EQ(channel->Position(), 50);
}

TEST_F(FileChannel, ReadAtTheEndGivesZero)
{
    file_.Write("ab");
    Win32FileChannel* channel = Open(0x1);
    char buffer[8];
    EXPECT_EQ(channel->Read(buffer, sizeof buffer), 2u);
    // The end of the file is a count of 0 and not an exception, so a reading loop can stop on it.
    EXPECT_EQ(channel->Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(channel->Source(), nullptr);
}

TEST_F(FileChannel, CloseTwiceIsHarmlessAndLaterCallsFail)
{
    Win32FileChannel* channel = Open(0x12);
    channel->Close();
    EXPECT_NO_THROW(channel->Close());
    // Close replaces the stored handle by the invalid value, which is how a second Close can know
    // there is nothing left to close.
    EXPECT_EQ(channel->Handle(), INVALID_HANDLE_VALUE);
    EXPECT_THROW(channel->Write("x", 1), system::TNSysError);
}

// Swaps the process's standard error handle for the test.
class StandardErrorHandle {
public:
    // The old handle is read in the initialiser list, before the body replaces it. The object does
    // not own the replacement.
    explicit StandardErrorHandle(HANDLE replacement) : saved_(::GetStdHandle(STD_ERROR_HANDLE))
    {
        ::SetStdHandle(STD_ERROR_HANDLE, replacement);
    }
    ~StandardErrorHandle() { ::SetStdHandle(STD_ERROR_HANDLE, saved_); }

private:
    HANDLE saved_;
};

TEST_F(FileChannel, StandardStreamWithoutHandleDoesNothing)
{
    const StandardErrorHandle none(nullptr);
    io::StdStream* stream = io::StdStream::StdErr();
    EXPECT_EQ(stream->Handle(), nullptr);
    // A null handle means the process has no such stream; output is then dropped with a count of 0
    // and no exception.
    EXPECT_EQ(stream->Write("x", 1), 0u);
    char byte;
    EXPECT_EQ(stream->Read(&byte, 1), 0u);
    EXPECT_NO_THROW(stream->Close());
}

TEST_F(FileChannel, StandardStreamWithAnInvalidHandleFails)
{
    const StandardErrorHandle invalid(INVALID_HANDLE_VALUE);
    // Unlike null, an invalid handle is an error. Wrapping the calls as functions lets one loop
    // check both for the same message.
    const auto calls = {
        std::function<void()>([] { io::StdStream::StdErr()->Write("x", 1); }),
        std::function<void()>([] { io::StdStream::StdErr()->Close(); }),
    };
    for (const auto& call : calls) {
        const std::wstring message = testing::ThrownBy(call).message;
        // -12 is the value of STD_ERROR_HANDLE.
        EXPECT_EQ(message.rfind(L"GetStdHandle(-12) failed", 0), 0u) << message;
    }
}

TEST_F(FileChannel, StandardStreamWritesToItsHandleAtTheEnd)
{
    Win32FileChannel* channel = Open(0x13);
    channel->Write("head ", 5);
    // The channel was opened without appending, so a plain write from here would overwrite "head
    // ". The stream has to move to the end itself.
    channel->Seek(0, 0);
    {
        // The inner block restores the standard error handle before the channel closes the one it
        // was lent.
        const StandardErrorHandle redirected(channel->Handle());
        EXPECT_EQ(io::StdStream::StdErr()->Write("tail", 4), 4u);
    }
    channel->Close();
    EXPECT_EQ(file_.Contents(), "head tail");
    // The streams are shared objects that live as long as the process; repeated calls give the
    // same one, and callers have no reference to give back.
    EXPECT_EQ(ITNType::RetainCount(io::StdStream::StdErr()), ITNType::kImmortalRetainCount);
    EXPECT_EQ(io::StdStream::StdErr(), io::StdStream::StdErr());
    EXPECT_NE(io::StdStream::StdOut(), io::StdStream::StdErr());
}

} // namespace
} // namespace tnfoundation
