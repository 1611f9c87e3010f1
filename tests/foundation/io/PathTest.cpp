/*
 * Checks the path functions mostly through tables of inputs and expected texts: joining,
 * normalising slashes, splitting off names, parents and extensions, and making full paths. Most
 * results are compared as text through TextOf, while Normalize is also compared by pointer, since
 * it may hand its argument back. Separate tests fix the MAX_PATH limit to the unit, the exceptions
 * for null arguments and the use from several threads. The fixture supplies the pool for the
 * strings made by S; the threads open pools of their own.
 */
#include "foundation/io/Path.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/base/AutoReleasePoolScope.h"
#include "foundation/base/ITNException.h"
#include "foundation/base/TNException.h"
#include "foundation/data/ITNString.h"
#include "support/PoolTest.h"
#include "foundation/system/TNSysError.h"

namespace tnfoundation {
namespace io {
namespace {

using data::ITNString;

ITNString* S(const wchar_t* text)
{
    return ITNString::Create(text);
}

using testing::TextOf;

// Gives the exception text as narrow characters, so it can be compared with a std::string.
std::string MessageOf(const base::ITNException& error)
{
    return error.Message()->UTF8CString();
}

using PathTest = testing::PoolTest;

struct PathPairCase {
    const wchar_t* first;
    const wchar_t* second;
    const wchar_t* result;
};

TEST_F(PathTest, Combine)
{
    // An absolute second path replaces the first, "." and ".." are resolved, and an empty second
    // path leaves the first as it is. A closing slash of the second path survives as a backslash.
    const PathPairCase cases[] = {
        {L"D:\\a", L"b", L"D:\\a\\b"},
        {L"D:\\a", L"D:\\x", L"D:\\x"},
        {L"/a/", L"b", L"\\a\\b"},
        {L"D:\\a\\", L"b", L"D:\\a\\b"},
        {L"D:\\a\\b", L"..\\c", L"D:\\a\\c"},
        {L"D:\\a", L".\\b", L"D:\\a\\b"},
        // A "/" inside goes in the last step.
        {L"D:\\a/b", L"c/d", L"D:\\a\\b\\c\\d"},
        {L"D:\\a", L"b/", L"D:\\a\\b\\"},
        {L"D:\\a", L"", L"D:\\a"},
        {L"C:\\Program Files\\Common Files", L"Sorvic\\Tarnel\\specifiers\\",
         L"C:\\Program Files\\Common Files\\Sorvic\\Tarnel\\specifiers\\"},
    };
    for (const PathPairCase& c : cases)
        EXPECT_EQ(std::wstring(c.result), TextOf(Path::Combine(S(c.first), S(c.second))))
            << c.first << " + " << c.second;
}

TEST_F(PathTest, CombineRefusesResultsThatDoNotFitMaxPath)
{
    const std::wstring directory = L"D:\\" + std::wstring(250, L'd');
    // 253 units, a backslash and the file: 259 units fit with the NUL, 260 do not.
    const std::wstring fits(5, L'f');
    // 253 + 1 + 5 = 259 units, which with the NUL is exactly MAX_PATH.
    EXPECT_EQ(259, Path::Combine(S(directory.c_str()), S(fits.c_str()))->Length());
    const std::wstring tooLong(6, L'f');
    try {
        Path::Combine(S(directory.c_str()), S(tooLong.c_str()));
        // Reached only if Combine returned; without it a missing exception would pass unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const base::TNException& error) {
        // The message holds both inputs inside one pair of quotes, separated by a comma.
        EXPECT_EQ("PathCombine('D:\\" + std::string(250, 'd') + ", ffffff') failed", MessageOf(error));
    }
    // Inputs longer than the buffer are refused, neither overrun nor cut.
    const std::wstring huge = L"D:\\" + std::wstring(400, L'h');
    // 3 + 257 = 260 units, one more than fits together with the NUL.
    const std::wstring justTooLong = L"D:\\" + std::wstring(257, L'h');
    // Either argument alone may be too long, even when the other is empty or would be replaced by
    // an absolute path. huge.substr(3) drops the drive and so tests a long relative name.
    const struct {
        std::wstring directory;
        std::wstring file;
    } refused[] = {
        {huge, L"f"},
        {L"D:\\a", huge.substr(3)},
        {huge, L""},
        {L"D:\\a", huge},
        {L"", huge},
        {justTooLong, L""},
        {L"D:\\a", justTooLong},
    };
    for (const auto& c : refused)
        EXPECT_THROW(Path::Combine(S(c.directory.c_str()), S(c.file.c_str())), base::TNException)
            << c.directory.size() << " + " << c.file.size();
    // 259 units and the NUL fill the buffer.
    const std::wstring longest = justTooLong.substr(0, 259);
    // The limit holds the same way whether the long path comes first or replaces the first: 259
    // units pass unchanged.
    EXPECT_EQ(longest, TextOf(Path::Combine(S(longest.c_str()), S(L""))));
    EXPECT_EQ(longest, TextOf(Path::Combine(S(L"D:\\a"), S(longest.c_str()))));
}

TEST_F(PathTest, NormalizeCopiesOnlyPathsThatBeginOrEndWithSlash)
{
    ITNString* inner = S(L"a/b");
    // Equal pointers: the argument itself comes back, even with a slash inside. Callers must not
    // take the result for a fresh string.
    EXPECT_EQ(inner, Path::Normalize(inner));
    ITNString* plain = S(L"a\\b");
    EXPECT_EQ(plain, Path::Normalize(plain));
    const struct {
        const wchar_t* path;
        const wchar_t* result;
    } cases[] = {
        {L"a/b/", L"a\\b\\"},
        {L"/a/b", L"\\a\\b"},
        {L"/", L"\\"},
    };
    for (const auto& c : cases) {
        ITNString* path = S(c.path);
        ITNString* normal = Path::Normalize(path);
        // Here the result must be a new string, and the check of the path below shows that the
        // argument was not changed in place.
        EXPECT_NE(path, normal) << c.path;
        EXPECT_EQ(std::wstring(c.result), TextOf(normal));
        EXPECT_EQ(std::wstring(c.path), TextOf(path));
    }
}

struct PathCase {
    const wchar_t* path;
    const wchar_t* result;  // null for a null result
};

// Runs one function over a range of cases. A null result is expected as the text "<null string>",
// which keeps it apart from an empty string.
void ExpectResults(ITNString* (*operation)(ITNString*), const PathCase* begin, const PathCase* end)
{
    for (const PathCase* c = begin; c != end; ++c)
        EXPECT_EQ(std::wstring(c->result != nullptr ? c->result : L"<null string>"), TextOf(operation(S(c->path))))
            << c->path;
}

// Takes the number of cases from the array type, so a table can grow without a count to maintain.
template <size_t N>
void ExpectResults(ITNString* (*operation)(ITNString*), const PathCase (&cases)[N])
{
    ExpectResults(operation, cases, cases + N);
}

TEST_F(PathTest, Extension)
{
    // No extension gives null, but a closing dot gives an empty string. A dot in a folder name
    // does not count, a closing slash is ignored, and a leading dot starts an extension like any
    // other.
    const PathCase cases[] = {
        {L"D:\\dir\\file.txt", L"txt"}, {L"D:\\dir\\file", nullptr},  {L"D:\\dir.x\\file", nullptr},
        {L"archive.tar.gz", L"gz"},     {L"D:/dir/file.txt/", L"txt"}, {L"D:\\dir\\.hidden", L"hidden"},
        {L"", nullptr},                 {L"file.", L""},
    };
    ExpectResults(&Path::Extension, cases);
}

TEST_F(PathTest, FileName)
{
    // A closing separator is dropped before the last part is taken, so "D:\" gives "D:" and not an
    // empty name.
    const PathCase cases[] = {
        {L"D:\\dir\\sub\\", L"sub"}, {L"file.txt", L"file.txt"}, {L"D:\\dir\\file.txt", L"file.txt"},
        {L"D:/dir/sub/", L"sub"},    {L"", L""},                 {L"D:\\", L"D:"},
    };
    ExpectResults(&Path::FileName, cases);
}

TEST_F(PathTest, Parent)
{
    // The path is canonicalised before it is cut: "D:\a\.\b\..\c" becomes "D:\a\c", whose parent
    // is "D:\a". Directly below the root the backslash stays, giving "D:\" and not "D:".
    const PathCase cases[] = {
        {L"D:\\a\\b\\c.txt", L"D:\\a\\b"}, {L"", L""},          {L"D:\\a\\b\\", L"D:\\a"},
        {L"D:\\a", L"D:\\"},               {L"D:/a/b/c", L"D:\\a\\b"}, {L"D:\\a\\.\\b\\..\\c", L"D:\\a"},
    };
    ExpectResults(&Path::Parent, cases);
}

TEST_F(PathTest, WithoutExtension)
{
    // Only the last extension goes, and a dot in a folder name is left alone. A closing backslash
    // is dropped first, so "b.txt\" loses its extension too.
    const PathCase cases[] = {
        {L"D:\\a\\b.c.d", L"D:\\a\\b.c"}, {L"", L""}, {L"D:\\a\\b", L"D:\\a\\b"}, {L"D:\\a.x\\b", L"D:\\a.x\\b"},
        {L"D:\\a\\b.txt\\", L"D:\\a\\b"},
    };
    ExpectResults(&Path::WithoutExtension, cases);
}

TEST_F(PathTest, AddExtension)
{
    // An extension already there is kept and the new one ignored. The path is normalised and loses
    // its closing slash before the extension is added.
    const struct {
        const wchar_t* path;
        const wchar_t* extension;
        const wchar_t* result;
    } cases[] = {
        {L"D:\\a\\b", L"txt", L"D:\\a\\b.txt"},
        {L"D:\\a\\b.doc", L"txt", L"D:\\a\\b.doc"},
        {L"D:/a/b/", L"txt", L"D:\\a\\b.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(c.result), TextOf(Path::AddExtension(S(c.path), S(c.extension)))) << c.path;
    // A result that would not fit leaves the path unchanged.
    const std::wstring longExtension(300, L'e');
    EXPECT_EQ(std::wstring(L"D:\\a\\b"), TextOf(Path::AddExtension(S(L"D:\\a\\b"), S(longExtension.c_str()))));
}

TEST_F(PathTest, CanonicalisingRefusesPathsThatDoNotFitMaxPath)
{
    // 3 + 256 = 259 units, the longest path that fits with its NUL; one more "p" makes 260.
    const std::wstring fits = L"D:\\" + std::wstring(256, L'p');
    const std::wstring tooLong = fits + L"p";
    // The message is the same for the three functions and names PathCanonicalize, whichever was
    // called.
    ITNString* (*const operations[])(ITNString*) = {&Path::Parent, &Path::WithoutExtension, &Path::Extension};
    for (auto operation : operations) {
        EXPECT_NO_THROW(operation(S(fits.c_str())));
        try {
            operation(S(tooLong.c_str()));
            ADD_FAILURE() << "no exception";
        } catch (const base::TNException& error) {
            EXPECT_EQ("PathCanonicalize('D:\\" + std::string(257, 'p') + "') failed", MessageOf(error));
        }
    }
    // Unlike an extension that is too long, which leaves the path unchanged, a path that is too
    // long throws.
    EXPECT_THROW(Path::AddExtension(S(tooLong.c_str()), S(L"txt")), base::TNException);
}

TEST_F(PathTest, FullPath)
{
    wchar_t current[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, current);
    std::wstring expected(current);
    // The system ends the current directory with a backslash only at the root of a drive, so one
    // is added elsewhere.
    if (expected.back() != L'\\')
        expected += L'\\';
    EXPECT_EQ(expected + L"x\\y", TextOf(Path::FullPath(S(L"x\\y"))));
    EXPECT_EQ(std::wstring(L"C:\\b"), TextOf(Path::FullPath(S(L"C:\\a\\..\\b"))));
    EXPECT_EQ(std::wstring(L"C:\\a\\b"), TextOf(Path::FullPath(S(L"C:/a/b"))));
    // Longer than MAX_PATH is fine here.
    const std::wstring longPath = L"C:\\" + std::wstring(400, L'l');
    EXPECT_EQ(longPath, TextOf(Path::FullPath(S(longPath.c_str()))));
    // The failure is reported as a system error and not as the TNException used for a missing fit.
    EXPECT_THROW(Path::FullPath(S(L"")), system::TNSysError);
}

// Threads share only the literals and the shell functions' addresses; each
// works in its own pool.
TEST(PathThreadsTest, CombineAndNormalizeFromManyThreadsAtOnce)
{
    // Atomic because the threads count their mismatches here together; it is compared after the
    // joins.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&wrong, t] {
            base::AutoReleasePoolScope pool;
            // Both inputs end with a slash, so Combine has to normalise them. For t = 3, "/a/" and
            // "f3/" give "\a\f3\", whose parent is "\a".
            const std::wstring file = L"f" + std::to_wstring(t) + L"/";
            const std::wstring expected = L"\\a\\f" + std::to_wstring(t) + L"\\";
            for (int i = 0; i < 500; ++i) {
                // Releases the strings of one round, so that they do not pile up over the 500
                // rounds.
                base::AutoReleasePoolScope inner;
                if (TextOf(Path::Combine(S(L"/a/"), S(file.c_str()))) != expected)
                    ++wrong;
                if (TextOf(Path::Parent(S(expected.c_str()))) != L"\\a")
                    ++wrong;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, wrong);
}

TEST_F(PathTest, NullArgumentsAreNullPtr)
{
    EXPECT_THROW(Path::Combine(nullptr, S(L"b")), base::TNNullPtr);
    EXPECT_THROW(Path::Combine(S(L"a"), nullptr), base::TNNullPtr);
    EXPECT_THROW(Path::AddExtension(S(L"a"), nullptr), base::TNNullPtr);
    EXPECT_THROW(Path::AddExtension(nullptr, S(L"a")), base::TNNullPtr);
    // The functions share one signature, so a list of their addresses covers them in one loop.
    for (auto operation : {&Path::Normalize, &Path::FullPath, &Path::WithoutExtension, &Path::Parent,
                           &Path::Extension, &Path::FileName})
        EXPECT_THROW(operation(nullptr), base::TNNullPtr);
}

} // namespace
} // namespace io
} // namespace tnfoundation
