/*
 * Tests the log functions through the files they produce and through the handling of the
 * process-wide default log. FileLog installs a log on a temporary file, the tests log through the
 * free functions, and Messages reduces the file's lines to level and text for comparison. The
 * default is shared by all tests, so whoever replaces it puts the standard log back. The last test
 * replaces it continually while other threads are logging.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Ref.h"
#include "foundation/base/AutoReleasePoolScope.h"
#include "foundation/base/TNException.h"
#include "foundation/impl/AbstractLog.h"
#include "foundation/util/Log.h"
#include "foundation/util/StdStreamLog.h"
#include "support/PoolTest.h"
#include "support/TempFile.h"

namespace tnfoundation {
namespace {

using util::StdStreamLog;

const char kByteOrderMark[] = "\xEF\xBB\xBF";

// A log on a temporary file that is the default log for the test.
class FileLog : public ::testing::Test {
protected:
    // Path() needs both the file and the pool, so those members must stay declared ahead of log_,
    // which is initialized from it.
    FileLog() : log_(ITNType::Retain(StdStreamLog::Create(Path(), false))) { util::SetDefaultLog(log_); }
    // The body runs before the members are destroyed, so the default lets go of the log while the
    // file and the pool still exist.
    ~FileLog() override { util::SetDefaultLog(StdStreamLog::Standard()); }

    data::ITNString* Path() const { return data::ITNString::Create(file_.Path().c_str()); }
    // The lines written so far, without the byte order mark.
    std::string Lines() const
    {
        // The log is still open while its file is read, so a line must reach the file without
        // waiting for the log to close.
        const std::string contents = file_.Contents();
        EXPECT_EQ(contents.rfind(kByteOrderMark, 0), 0u);
        // Skips the three bytes of the mark. The mark must be there before any line is logged, or
        // substr would throw on an empty file.
        return contents.substr(3);
    }

    // The file goes after the pool, which may still hold the log.
    testing::TempFile file_;
    base::AutoReleasePoolScope pool_;
    Ref<StdStreamLog> log_;
};

// The header "%04d-%02d-%02d %02d:%02d:%02d:%03d : %-5s ": digits where the
// date and time stand, the separators, the level name in five columns.
bool HasHeader(const std::string& line)
{
    const std::string shape = "dddd-dd-dd dd:dd:dd:ddd : ";
    // The shape has 26 characters; five for the level name and one space make 32, which is also
    // where the message begins.
    if (line.size() < shape.size() + 6)
        return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        // The cast matters because isdigit is undefined for negative char values.
        const bool matches = shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0 : line[i] == shape[i];
        if (!matches)
            return false;
    }
    return line[shape.size() + 5] == ' ';
}

// The level names and messages of the lines, one "NAME|message" each.
std::vector<std::string> Messages(const std::string& lines)
{
    std::vector<std::string> messages;
    size_t start = 0;
    // Splits at CR LF only. A message with a newline inside gives a second piece without a header,
    // which is reported as unmatched.
    for (size_t end; (end = lines.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = lines.substr(start, end - start);
        if (HasHeader(line))
            messages.push_back(line.substr(26, 5) + "|" + line.substr(32));
        else
            messages.push_back("unmatched: " + line);
    }
    EXPECT_EQ(start, lines.size()) << "text after the last CR LF";
    return messages;
}

// The fixture sets no level, so this also shows that a new log starts at INFO.
TEST_F(FileLog, WritesLevelsUpToTheThreshold)
{
    util::LogTrace("trace");
    util::LogDebug("debug");
    util::LogInfo("info %d", 3);
    util::LogWarn("warn");
    util::LogError("error");
    util::LogFatal("fatal");
    EXPECT_EQ(Messages(Lines()),
              (std::vector<std::string>{"INFO |info 3", "WARN |warn", "ERROR|error", "FATAL|fatal"}));
}

// A line is written if its level is not above the threshold. OFF is -1, which shuts out FATAL at 0
// but lets through LogPrint, which logs at -1, and the unnamed level -2, whose name column stays
// blank.
TEST_F(FileLog, OffWritesOnlyLevelMinusOne)
{
    log_->SetLevel(util::LogLevelOff);
    util::LogFatal("fatal");
    util::LogPrint(data::ITNString::Create(L"printed"));
    util::LogAt(-2, "below");
    EXPECT_EQ(Messages(Lines()), (std::vector<std::string>{"OFF  |printed", "     |below"}));
}

// ALL is itself level 6, so a line at 6 still passes and one at 7 does not.
TEST_F(FileLog, AllWritesEveryNamedLevel)
{
    log_->SetLevel(util::LogLevelAll);
    util::LogTrace("trace");
    util::LogAt(6, "all");
    util::LogAt(7, "beyond");
    util::LogObjectAt(util::LogLevelDebug, data::ITNString::Create(L"object"));
    EXPECT_EQ(Messages(Lines()), (std::vector<std::string>{"TRACE|trace", "ALL  |all", "DEBUG|object"}));
}

// The header's date and time, "yyyy-mm-dd hh:mm:ss:mmm".
std::string HeaderTime(const SYSTEMTIME& time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d:%03d", time.wYear, time.wMonth, time.wDay,
                  time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    return text;
}

// The clock is read before and after the call, and the header must lie between the two readings,
// however long the call takes.
TEST_F(FileLog, HeaderIsTheLocalTime)
{
    SYSTEMTIME before;
    ::GetLocalTime(&before);
    util::LogInfo("now");
    SYSTEMTIME after;
    ::GetLocalTime(&after);
    // Fixed-width fields from the year down: the text order is the time order.
    const std::string written = Lines().substr(0, 23);
    EXPECT_LE(HeaderTime(before), written);
    EXPECT_GE(HeaderTime(after), written);
}

// Searches the raw text, since Messages would split this entry. The second line gets no header of
// its own.
TEST_F(FileLog, NewlinesInsideTheMessageBecomeCrLf)
{
    util::LogInfo("one\ntwo");
    const std::string lines = Lines();
    EXPECT_NE(lines.find(" : INFO  one\r\ntwo\r\n"), std::string::npos) << lines;
}

TEST_F(FileLog, WideTextIsWrittenAsUtf8)
{
    util::LogInfo("%S", L"\x20AC");
    EXPECT_EQ(Messages(Lines()), (std::vector<std::string>{"INFO |\xE2\x82\xAC"}));
}

TEST_F(FileLog, LongLinesGrowTheBuilder)
{
    const std::string text(5000, 'x');
    util::LogInfo("%s", text.c_str());
    EXPECT_EQ(Messages(Lines()), (std::vector<std::string>{"INFO |" + text}));
}

// The exceptions reach the caller, and the file must hold nothing but its mark, not even the start
// of a line.
TEST_F(FileLog, FormatErrorsPassAndWriteNoLine)
{
    EXPECT_THROW(util::LogInfo("%zu", 1), base::TNIllegalArgument);
    EXPECT_THROW(util::LogInfo(nullptr), base::TNNullPtr);
    EXPECT_EQ(Lines(), "");
}

// The second log opens the file while the first still has it open. A second mark would stand in
// front of the second header and make that line unmatched.
TEST_F(FileLog, AppendKeepsTheFileAndAddsNoMark)
{
    util::LogInfo("first");
    {
        Ref<StdStreamLog> again(ITNType::Retain(StdStreamLog::Create(Path(), true)));
        util::LogTo(again, util::LogLevelInfo, "second");
    }
    EXPECT_EQ(Messages(Lines()), (std::vector<std::string>{"INFO |first", "INFO |second"}));
}

TEST_F(FileLog, TruncateEmptiesTheFileAndWritesTheMark)
{
    util::LogInfo("first");
    {
        Ref<StdStreamLog> again(ITNType::Retain(StdStreamLog::Create(Path(), false)));
        util::LogTo(again, util::LogLevelInfo, "second");
    }
    EXPECT_EQ(Messages(Lines()), (std::vector<std::string>{"INFO |second"}));
}

// The address between the two parts differs from run to run, so only the text around it is
// compared.
TEST_F(FileLog, DescribesItsLevel)
{
    log_->SetLevel(util::LogLevelWarn);
    const std::wstring description = testing::TextOf(ITNType::Description(log_));
    EXPECT_EQ(description.rfind(L"<tnfoundation::util::StdStreamLog 0X", 0), 0u) << description;
    EXPECT_NE(description.find(L"> { level = WARN }"), std::wstring::npos) << description;
}

class Log : public testing::PoolTest {
};

TEST_F(Log, LevelNames)
{
    // Starts at level -2, hence the offset of 2. The empty names at both ends are for levels
    // outside the named range.
    const char* const expected[] = {"", "OFF", "FATAL", "ERROR", "WARN", "INFO", "DEBUG", "TRACE", "ALL", ""};
    for (int32_t level = -2; level <= 7; ++level)
        EXPECT_STREQ(impl::AbstractLog::LevelName(level), expected[level + 2]) << level;
}

TEST_F(Log, DefaultIsTheStandardLogAtInfo)
{
    EXPECT_EQ(util::DefaultLog(), StdStreamLog::Standard());
    EXPECT_EQ(util::DefaultLog()->GetLevel(), util::LogLevelInfo);
    EXPECT_EQ(ITNType::RetainCount(StdStreamLog::Standard()), ITNType::kImmortalRetainCount);
}

// Setting the same log again must leave its count unchanged. Releasing first could drop the last
// reference and destroy the very log being installed.
TEST_F(Log, SetDefaultLogRetainsBeforeReleasing)
{
    const testing::TempFile file;
    StdStreamLog* log = StdStreamLog::Create(data::ITNString::Create(file.Path().c_str()), false);
    util::SetDefaultLog(log);
    const uint32_t held = ITNType::RetainCount(log);
    util::SetDefaultLog(log);
    EXPECT_EQ(ITNType::RetainCount(log), held);
    util::SetDefaultLog(StdStreamLog::Standard());
    EXPECT_EQ(ITNType::RetainCount(log), held - 1);
}

// A refused call must also leave the current default in place.
TEST_F(Log, NullDefaultIsRefused)
{
    EXPECT_THROW(util::SetDefaultLog(nullptr), base::TNNullPtr);
    EXPECT_EQ(util::DefaultLog(), StdStreamLog::Standard());
    EXPECT_THROW(StdStreamLog::Create(nullptr, true), base::TNNullPtr);
}

// Counts its lines and notices a line written after its destruction.
class CountingLog : public impl::AbstractLog {
public:
    // The counters belong to the test and must outlive the log, which only keeps pointers to them.
    CountingLog(std::atomic<int>* lines, std::atomic<int>* usesAfterFree) : lines_(lines), usesAfterFree_(usesAfterFree)
    {
    }
    ~CountingLog() override { alive_ = 0; }

    void LogObject(int32_t, ITNType*) override {}
    void LogV(int32_t level, const char*, va_list) override
    {
        if (level > GetLevel())
            return;
        if (alive_ != kAlive)
            ++*usesAfterFree_;
        ++*lines_;
    }

private:
    static constexpr uint32_t kAlive = 0xA11CE;
    // volatile makes the compiler keep the destructor's store, which it could otherwise drop
    // because the object's lifetime is ending.
    volatile uint32_t alive_ = kAlive;
    std::atomic<int>* lines_;
    std::atomic<int>* usesAfterFree_;
};

// Four writers log while the default is replaced at least 2000 times, and further until 2000 lines
// are counted or 2000000 rounds are done.
TEST_F(Log, ReplacingTheDefaultWhileOthersLogIsSafe)
{
    std::atomic<int> lines{0};
    std::atomic<int> usesAfterFree{0};
    std::atomic<bool> stop{false};
    auto replaceDefault = [&] {
        CountingLog* log = new CountingLog(&lines, &usesAfterFree);
        util::SetDefaultLog(log);
        // Gives up the reference from new, so the default's own is the one that keeps the log
        // alive and the next replacement can destroy it.
        ITNType::Release(log);
    };
    // Installed before the threads start, so no writer logs to the standard log.
    replaceDefault();
    std::vector<std::thread> writers;
    for (int i = 0; i < 4; ++i)
        writers.emplace_back([&stop] {
            while (!stop)
                util::LogInfo("line");
        });
    // Go on replacing until the writers have really logged through the
    // replaced logs: threads may start late on a busy machine.
    for (int i = 0; i < 2000 || (lines < 2000 && i < 2000000); ++i)
        replaceDefault();
    stop = true;
    for (std::thread& writer : writers)
        writer.join();
    // Only after the joins, for the same reason; it also releases the last counting log while the
    // counters still exist.
    util::SetDefaultLog(StdStreamLog::Standard());
    EXPECT_EQ(usesAfterFree, 0);
    EXPECT_GT(lines, 0);
}

} // namespace
} // namespace tnfoundation
