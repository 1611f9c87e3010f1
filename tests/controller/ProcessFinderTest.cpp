/*
 * Checks which texts ProcessFinder accepts for a running process and that its lookups leave no
 * handles behind. Probe processes with a known path, file name and id serve as targets: a lookup
 * must return the probe's id, or 0 when nothing matches. Most tests share one probe started for
 * the suite, while those that need restricted rights, a special path length or an exit start their
 * own. Each test gets a fresh finder.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "controller/ProcessFinder.h"
#include "controller/WMIQueryProxy.h"
#include "support/HandleCount.h"
#include "support/ProbeProcess.h"
#include "support/UTF8Text.h"

using sorvic::tarnel::impl::ProcessFinder;
using sorvic::tarnel::impl::WMIQueryProxy;
using tnfoundation::testing::ProbeProcess;
using tnfoundation::testing::ProcessHandleCount;
using tnfoundation::testing::WideToUTF8;

namespace {

std::string WithCase(std::string text, int (*change)(int))
{
    // Works on the by-value copy, so the caller's path or name stays as it was for the next case.
    std::transform(text.begin(), text.end(), text.begin(), [change](char c) { return static_cast<char>(change(c)); });
    return text;
}

// The probe's path with its last backslash replaced by insert.
std::string AtLastSeparator(const std::string& path, const std::string& insert)
{
    const size_t last = path.find_last_of('\\');
    return path.substr(0, last) + insert + path.substr(last + 1);
}

// One probe for the suite: each start costs tens of milliseconds.
class ProcessFinderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { probe_ = new ProbeProcess(); }
    static void TearDownTestSuite()
    {
        // Deleted here rather than in a test's own teardown, since every test of the suite reads
        // the same probe.
        delete probe_;
        probe_ = nullptr;
    }

    static std::string ProbePath() { return WideToUTF8(probe_->Path()); }
    static std::string ProbeName() { return WideToUTF8(probe_->FileName()); }

    static ProbeProcess* probe_;
    ProcessFinder finder_;
};

ProbeProcess* ProcessFinderTest::probe_ = nullptr;

struct LookupCase {
    const char* what;
    std::string text;
    bool found;
};

}  // namespace

TEST_F(ProcessFinderTest, ByPathAsTheSystemReportsItButForLetterCase)
{
    const std::string path = ProbePath();
    // Letter case is ignored but nothing is normalized: other spellings of the same file must
    // miss. Dropping two characters removes the drive and its colon. The texts one character short
    // and one character long rule out a match on a mere prefix, in either direction.
    const LookupCase cases[] = {
        {"the path it was started from", path, true},
        {"upper-case letters", WithCase(path, ::toupper), true},
        {"lower-case letters", WithCase(path, ::tolower), true},
        {"forward slashes", AtLastSeparator(path, "/"), false},
        {"a relative part", AtLastSeparator(path, "\\.\\"), false},
        {"a doubled separator", AtLastSeparator(path, "\\\\"), false},
        {"without its drive", path.substr(2), false},
        {"the file name alone", ProbeName(), false},
        {"one character short", path.substr(0, path.size() - 1), false},
        {"one character more", path + "x", false},
        {"empty", "", false},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(finder_.FindProcessIdByPath(c.text), c.found ? probe_->ReportedId() : 0u) << c.text;
    }
}

TEST_F(ProcessFinderTest, ByNameExactlyWithItsExtension)
{
    const std::string name = ProbeName();
    // Unlike paths, names are compared with their letter case. The case with a capital P works
    // only while the probe's file name does not itself begin with one, as the text would otherwise
    // equal the name and be found.
    const LookupCase cases[] = {
        {"the file name", name, true},
        {"upper-case letters", WithCase(name, ::toupper), false},
        {"first letter upper-case", "P" + name.substr(1), false},
        {"without its extension", name.substr(0, name.find('.')), false},
        {"the full path", ProbePath(), false},
        {"empty", "", false},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(finder_.FindProcessIdByName(c.text), c.found ? probe_->ReportedId() : 0u) << c.text;
    }
}

TEST_F(ProcessFinderTest, MalformedTextThrowsWellFormedTextIsLookedFor)
{
    struct Case {
        const char* what;
        std::string text;
        bool malformed;
    };
    // Decoded without checks, C0 AF would give U+002F, ED A0 80 would give U+D800 and F4 90 80 80
    // would give U+110000. In the truncated case E2 announces three bytes but the dot follows
    // after two. The dot also ends each hex escape in the source, which would otherwise swallow
    // the e of exe.
    const Case cases[] = {
        {"lone continuation byte", "a\x80.exe", true},
        {"truncated sequence", "a\xE2\x82.exe", true},
        {"overlong form", "\xC0\xAF.exe", true},
        {"surrogate code point", "\xED\xA0\x80.exe", true},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80.exe", true},
        {"byte never used", "\xFF.exe", true},
        {"two-byte sequence", "caf\xC3\xA9.exe", false},
        {"four-byte sequence", "\xF0\x9F\x98\x80.exe", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Malformed text must throw rather than return 0, so a caller can tell it from a process
        // that is not running. The well-formed names expect 0 and so rely on no such process
        // running.
        if (c.malformed) {
            EXPECT_THROW(finder_.FindProcessIdByName(c.text), std::invalid_argument);
            EXPECT_THROW(finder_.FindProcessIdByPath("C:\\" + c.text), std::invalid_argument);
        } else {
            EXPECT_EQ(finder_.FindProcessIdByName(c.text), 0u);
            EXPECT_EQ(finder_.FindProcessIdByPath("C:\\" + c.text), 0u);
        }
    }
}

// Elevated, protected and other users' processes grant limited queries only.
TEST_F(ProcessFinderTest, ProcessGrantingLimitedQueriesOnlyIsFoundByPath)
{
    const ProbeProcess restricted(ProbeProcess::Access::Restricted);
    // Proves the premise first: if the wider rights were granted, the lookups below would show
    // nothing about limited queries.
    ASSERT_EQ(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, restricted.ReportedId()), nullptr)
        << "the probe's rights are not restricted";
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(finder_.FindProcessIdByPath(WideToUTF8(restricted.Path())), restricted.ReportedId());
    EXPECT_EQ(finder_.FindProcessIdByName(WideToUTF8(restricted.FileName())), restricted.ReportedId());
}

TEST_F(ProcessFinderTest, ImagePathThatDoesNotFitIsNotRead)
{
    const size_t length = probe_->Path().size();
    // One unit more than the path, for the terminating NUL. A stated size of length is one too
    // small and must fail, while length + 1 just fits.
    std::wstring image(length + 1, L'#');
    EXPECT_FALSE(ProcessFinder::GetProcessImagePath(&image[0], static_cast<uint32_t>(length), probe_->ReportedId()));
    EXPECT_TRUE(ProcessFinder::GetProcessImagePath(&image[0], static_cast<uint32_t>(length + 1),
                                                   probe_->ReportedId()));
    // Compared through c_str() because the string object also counts the NUL as a character and
    // would never equal the path.
    EXPECT_EQ(image.c_str(), probe_->Path());
    // Id 0 must fail although the buffer is large enough.
    EXPECT_FALSE(ProcessFinder::GetProcessImagePath(&image[0], static_cast<uint32_t>(image.size()), 0));
}

// The image path is read into MAX_PATH units: up to the longest path that
// fits with its NUL, a process is found by path. (A longer one, found by name
// only, cannot be tested here: Wine starts no program from such a path.)
TEST_F(ProcessFinderTest, ByPathUpToTheLongestPathThatFitsTheImageBuffer)
{
    // MAX_PATH is 260, so these are 258 and 259 units. The second fills the buffer exactly once
    // its NUL is added.
    for (const size_t length : {MAX_PATH - 2, MAX_PATH - 1}) {
        SCOPED_TRACE(std::to_string(length) + " units");
        const ProbeProcess probe(ProbeProcess::Access::Default, std::wstring(), length);
        ASSERT_EQ(probe.Path().size(), length);
        EXPECT_EQ(finder_.FindProcessIdByPath(WideToUTF8(probe.Path())), probe.ReportedId());
        EXPECT_EQ(finder_.FindProcessIdByName(WideToUTF8(probe.FileName())), probe.ReportedId());
    }
}

TEST_F(ProcessFinderTest, ProcessIsGoneOnceItHasExited)
{
    // A probe of its own, because ending the shared one would break the other tests of the suite.
    ProbeProcess leaving;
    const std::string path = WideToUTF8(leaving.Path());
    const std::string name = WideToUTF8(leaving.FileName());
    // Without this hit beforehand, the zeros after the exit could also come from a lookup that
    // never worked.
    ASSERT_EQ(finder_.FindProcessIdByPath(path), leaving.ReportedId());
    ASSERT_TRUE(leaving.Exit());
    EXPECT_EQ(finder_.FindProcessIdByPath(path), 0u);
    EXPECT_EQ(finder_.FindProcessIdByName(name), 0u);
}

TEST_F(ProcessFinderTest, LookupsCloseEverySnapshotAndProcessHandle)
{
    // A thousand lookups, half of them by path.
    constexpr int kRounds = 500;
    const std::string path = ProbePath();
    const std::string absent = path + "x";
    // One lookup before the baseline count, so that handles opened once on first use and kept are
    // not taken for a leak.
    finder_.FindProcessIdByPath(absent);
    const uint32_t handles = ProcessHandleCount();
    for (int i = 0; i < kRounds; ++i) {
        // An absent path opens every process of the list.
        finder_.FindProcessIdByPath(i % 2 ? path : absent);
        finder_.FindProcessIdByName(ProbeName());
    }
    // A single handle lost in each round would leave the count 500 higher, so exact equality is a
    // sharp test.
    EXPECT_EQ(ProcessHandleCount(), handles);
}

// The lookups never ask WMI: made while a worker beside them still connects,
// and once it has, they find the process.
TEST_F(ProcessFinderTest, FirstLookupAfterWorkerStartFindsProcess)
{
    const WMIQueryProxy proxy;
    // These two lookups come before the wait on purpose: waiting first would leave the time of
    // connecting untested.
    EXPECT_EQ(finder_.FindProcessIdByPath(ProbePath()), probe_->ReportedId());
    EXPECT_EQ(finder_.FindProcessIdByName(ProbeName()), probe_->ReportedId());
    ASSERT_TRUE(proxy.WaitUntilSettled(10000));
    // Having settled is not taken as success; the worker must also report that it is ready.
    EXPECT_TRUE(proxy.IsReady());
    EXPECT_EQ(finder_.FindProcessIdByPath(ProbePath()), probe_->ReportedId());
}
