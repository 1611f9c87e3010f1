/*
 * Runs each selected campaign by cutting its inputs into slices and handing these to child
 * processes, whose progress it polls through shared memory. When a child crashes or hangs, the
 * input it had in hand is noted and a new child takes up the slice behind it while time is left.
 * What the children report is gathered in one Outcome per campaign, which Met judges and PrintLine
 * shows. A child's ProgressBlock must exist before its process starts, and its report is read only
 * after the process has ended.
 */
#include "Parent.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "Campaigns.h"
#include "ChildRun.h"
#include "support/ChildProcess.h"
#include "support/ModuleFolder.h"
#include "support/TemporaryFolder.h"
#include "support/UTF8Text.h"

namespace stress {

namespace {

using tnfoundation::testing::ChildProcess;

// A child that makes no progress for this long is taken to hang.
constexpr ULONGLONG kHangMilliseconds = 120000;
// Both limits count from the last change in the child's progress, not from its start, so a long
// run is not cut off while its inputs keep ending.
constexpr ULONGLONG kQuickHangMilliseconds = 30000;
// How much a child's figures may grow over the second half of its inputs,
// for the platform's own caches (Wine's handle and heap caches, the C
// run-time's buffers): handles, bytes in use in the heaps, bytes of private
// memory. A figure leaks when it grows by more than half of that in each of
// the last two quarters: growth that goes on, where memory kept by design
// grows up to a plateau. Private bytes grow by whole MiB now and then while
// the heaps' free space settles (the products campaign's, with lists of up to
// megabytes, for thousands of inputs); small leaks show in the heaps, and
// outside them memory comes in pages: a leak there of some 10 KiB per input
// still fails a full run. Threads must all be gone at the end.
constexpr uint32_t kHandleTolerance = 8;
constexpr uint64_t kHeapTolerance = 16u << 10;
constexpr uint64_t kPrivateTolerance = 4u << 20;

// The shared memory through which one child tells how far it is. The constructor throws when it
// cannot be mapped, so the other methods can rely on view_.
class ProgressBlock
{
public:
    explicit ProgressBlock(const std::wstring& name)
        : mapping_(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(SharedProgress),
                                        name.c_str()))
        , view_(mapping_ ? static_cast<SharedProgress*>(::MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, 0)) : nullptr)
    {
        if (!view_)
            throw std::runtime_error("no shared memory for a child");
        view_->done = 0;
        // -1 means that no input is in hand yet; Finished then blames the first input the child
        // was given.
        view_->current = -1;
    }
    ~ProgressBlock()
    {
        ::UnmapViewOfFile(view_);
        ::CloseHandle(mapping_);
    }
    ProgressBlock(const ProgressBlock&) = delete;
    ProgressBlock& operator=(const ProgressBlock&) = delete;

    // Exchanging 0 for 0 changes nothing and yields the value whole, even where a plain 64-bit
    // read could be torn. It counts as a write, so the view must be writable.
    LONG64 Done() const { return ::InterlockedCompareExchange64(&view_->done, 0, 0); }
    LONG64 Current() const { return ::InterlockedCompareExchange64(&view_->current, 0, 0); }

private:
    // Must stay in front of view_: members are set up in the order of their declaration, and view_
    // is mapped from mapping_.
    HANDLE mapping_;
    SharedProgress* view_;
};

// The inputs from next up to, but not including, end are still to do. next moves only once a child
// has ended, and running keeps a second child off the slice until then.
struct Slice
{
    uint64_t next;
    uint64_t end;
    bool running = false;
};

struct Child
{
    size_t slice;
    std::wstring report;
    std::unique_ptr<ProgressBlock> progress;
    std::unique_ptr<ChildProcess> process;
    LONG64 lastDone = 0;
    ULONGLONG lastChange = 0;
};

struct Outcome
{
    uint64_t tried = 0;
    uint64_t failures = 0;
    uint64_t crashes = 0;
    uint64_t hangs = 0;
    // Stays false when no completed child delivered figures; then no leak is judged and the line
    // shows a dash.
    bool measured = false;
    Figures figures;
    std::vector<std::string> notes;
    bool stopped = false;  // a child could not be started
};

// Signed, so that a figure that shrank gives a negative growth and not a huge one.
int64_t Growth(uint64_t start, uint64_t end)
{
    return static_cast<int64_t>(end) - static_cast<int64_t>(start);
}

template <class Figure>
bool GrowsOn(const Figures& figures, Figure figure, uint64_t tolerance)
{
    // With a tolerance of 8 the mark is 4: handles of 100, 105 and 110 at the half, at three
    // quarters and at the end grow on, while 100, 112 and 112 do not.
    const int64_t half = static_cast<int64_t>(tolerance / 2);
    return Growth(figures[kHalf].*figure, figures[kThreeQuarters].*figure) > half &&
           Growth(figures[kThreeQuarters].*figure, figures[kEnd].*figure) > half;
}

// Thread counts get no tolerance and are measured from the warm-up; a difference in either
// direction counts.
bool Leaked(const Figures& figures)
{
    return GrowsOn(figures, &Resources::handles, kHandleTolerance) ||
           GrowsOn(figures, &Resources::heapBytes, kHeapTolerance) ||
           GrowsOn(figures, &Resources::privateBytes, kPrivateTolerance) ||
           figures[kEnd].threads != figures[kWarmedUp].threads;
}

std::string Hex(uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// Runs one campaign: StartChildren and Watch take turns until no slice can be started and no child
// is left, and Finished turns each ended child into counts and moves its slice on. The campaign
// and the options are kept by reference and must outlive the runner.
class CampaignRunner
{
public:
    CampaignRunner(const Campaign& campaign, const RunOptions& options, unsigned serial)
        : campaign_(campaign), options_(options), serial_(serial)
    {
    }

    Outcome Run()
    {
        // A replay takes its count as given; otherwise the size is scaled, but to no less than one
        // input.
        const uint64_t size = options_.count > 0 ? options_.count
                                                 : std::max<uint64_t>(1, static_cast<uint64_t>(
                                                                             static_cast<double>(campaign_.size) *
                                                                             options_.scale));
        const uint64_t first = options_.count > 0 ? options_.first : 0;
        const unsigned workers = options_.count > 0 ? 1u
                                 : options_.quick   ? campaign_.quickWorkers
                                                    : campaign_.workers;
        // No more slices than inputs, so none is empty. With childPerInput each input is a slice
        // of its own, still with at most workers_ children at a time.
        const uint64_t slices = campaign_.childPerInput ? size : std::min<uint64_t>(workers, size);
        // Neighbouring slices share a bound, so rounding leaves no gap: 10 inputs in 3 slices give
        // 0 to 3, 3 to 6 and 6 to 10, each end excluded.
        for (uint64_t i = 0; i < slices; ++i)
            slices_.push_back({first + size * i / slices, first + size * (i + 1) / slices});
        workers_ = workers;
        deadline_ = options_.quick ? ::GetTickCount64() + static_cast<ULONGLONG>(campaign_.quickSeconds * 1000) : 0;
        for (;;) {
            StartChildren();
            if (children_.empty())
                break;
            ::Sleep(50);
            Watch();
        }
        return outcome_;
    }

private:
    // A deadline of 0 is none. The 250 ms in hand keep a child from being started just as the time
    // runs out.
    bool TimeLeft() const { return deadline_ == 0 || ::GetTickCount64() + 250 < deadline_; }

    void StartChildren()
    {
        for (size_t i = 0; i < slices_.size() && children_.size() < workers_; ++i) {
            Slice& slice = slices_[i];
            if (slice.running || slice.next >= slice.end || !TimeLeft())
                continue;
            Child child;
            child.slice = i;
            // The process id, the campaign's number and the child's number keep the names apart,
            // also from those of another run at the same time. Parent and child meet under this
            // name, so arguments.shared must repeat it exactly.
            const std::wstring tag = std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(serial_) +
                                     L"-" + std::to_wstring(++started_);
            child.progress = std::make_unique<ProgressBlock>(L"Local\\tarnel-stress-" + tag);
            child.report = options_.failures + L"\\report-" + tag + L".txt";
            ::DeleteFileW(child.report.c_str());
            ChildArguments arguments;
            arguments.campaign = campaign_.name;
            arguments.seed = options_.seed;
            arguments.first = slice.next;
            arguments.count = slice.end - slice.next;
            arguments.seconds = deadline_ ? static_cast<double>(deadline_ - ::GetTickCount64()) / 1000 : 0;
            arguments.shared = L"Local\\tarnel-stress-" + tag;
            arguments.report = child.report;
            arguments.failures = options_.failures;
            child.process = std::make_unique<ChildProcess>(tnfoundation::testing::ModuleFolder(nullptr) +
                                                               campaign_.program,
                                                           ChildCommandLine(arguments));
            // The hang clock starts here, so that a child that never finishes its first input is
            // caught too.
            child.lastChange = ::GetTickCount64();
            slice.running = true;
            children_.push_back(std::move(child));
        }
    }

    void Watch()
    {
        const ULONGLONG hangAfter = options_.quick ? kQuickHangMilliseconds : kHangMilliseconds;
        for (auto child = children_.begin(); child != children_.end();) {
            const LONG64 done = child->progress->Done();
            if (done != child->lastDone) {
                child->lastDone = done;
                child->lastChange = ::GetTickCount64();
            }
            const bool ended = child->process->WaitForExit(0);
            // A child that has ended is not called hung, however long ago its last progress was.
            const bool hung = !ended && ::GetTickCount64() - child->lastChange > hangAfter;
            if (!ended && !hung) {
                ++child;
                continue;
            }
            if (hung)
                ::TerminateProcess(child->process->Handle(), 0xDEAD);
            // TerminateProcess does not wait for the process to be gone. The clean-up, the report
            // and the exit code below need it to have ended.
            child->process->WaitForExit(INFINITE);
            // Still held, the child's id is no other process's.
            tnfoundation::testing::TemporaryFolder::RemoveEverythingOf(::GetProcessId(child->process->Handle()));
            Finished(*child, hung);
            child = children_.erase(child);
        }
    }

    void Finished(const Child& child, bool hung)
    {
        Slice& slice = slices_[child.slice];
        slice.running = false;
        const ChildReport report = ReadChildReport(child.report);
        ::DeleteFileW(child.report.c_str());
        // Counted for lost children too, so that wrong answers reported before a crash do not
        // vanish with it.
        outcome_.failures += report.failures;
        for (const std::string& line : report.failureLines)
            outcome_.notes.push_back("wrong answer: " + line);
        outcome_.notes.insert(outcome_.notes.end(), report.notes.begin(), report.notes.end());
        if (report.complete && !hung) {
            // Done with its slice, or stopped when its time was up.
            outcome_.tried += report.tried;
            slice.next = slice.end;
            if (report.measured)
                Measured(report);
            return;
        }
        // Lost: the input in hand is the one it died or hung on.
        const LONG64 current = child.progress->Current();
        const uint64_t index = current < 0 ? slice.next : static_cast<uint64_t>(current);
        // The inputs it finished and the one it was lost on: with 7 done this adds 8.
        outcome_.tried += static_cast<uint64_t>(child.progress->Done()) + 1;
        const std::string what = hung ? "hang (no progress for " +
                                            std::to_string((options_.quick ? kQuickHangMilliseconds
                                                                           : kHangMilliseconds) / 1000) +
                                            " s)"
                                      : "crash, exit code " + Hex(child.process->ExitCode());
        ++(hung ? outcome_.hangs : outcome_.crashes);
        // The seed and the index settle the input seed, so a run with count 1 from this index
        // makes the same input again.
        outcome_.notes.push_back(what + " on input " + std::to_string(index) + " (input seed " +
                                 Hex(InputSeed(options_.seed, index)) + "); replay: bash scripts/stress.sh --campaign " +
                                 campaign_.name + " --seed " + std::to_string(options_.seed) + " --first " +
                                 std::to_string(index) + " --count 1" + KeepInput(index, what));
        // Skips the lost input, or the next child would meet it again: lost on 41, the slice goes
        // on at 42.
        slice.next = index + 1;
    }

    // The input kept in a file; for a campaign whose inputs all crash, only
    // named.
    std::string KeepInput(uint64_t index, const std::string& what) const
    {
        if (!campaign_.describe)
            return std::string();
        if (campaign_.crashesExpected)
            return ": " + campaign_.describe(options_.seed, index);
        const std::wstring file =
            options_.failures + L"\\" + FailureFileName(campaign_.name, options_.seed, index);
        // The input is made anew from the seed and the index, as the child that held it is gone.
        // If it cannot be written, the note still has the replay command.
        if (!WriteFailureFile(file, what, campaign_.describe(options_.seed, index)))
            return std::string();
        return " [kept in " + ShellPath(file) + "]";
    }

    // Keeps the figures of the child that did worst: one that leaked, else the
    // one whose heaps grew most over the second half.
    void Measured(const ChildReport& report)
    {
        // Pairs compare their first part first, so a child that leaked outranks one that did not,
        // whatever their heaps grew by.
        const auto badness = [](const Figures& figures) {
            return std::make_pair(Leaked(figures), Growth(figures[kHalf].heapBytes, figures[kEnd].heapBytes));
        };
        if (!outcome_.measured || badness(report.figures) > badness(outcome_.figures))
            std::copy(std::begin(report.figures), std::end(report.figures), std::begin(outcome_.figures));
        outcome_.measured = true;
    }

    const Campaign& campaign_;
    const RunOptions& options_;
    unsigned serial_;
    std::vector<Slice> slices_;
    std::vector<Child> children_;
    ULONGLONG deadline_ = 0;
    unsigned workers_ = 1;
    unsigned started_ = 0;
    Outcome outcome_;
};

bool Selected(const RunOptions& options, const Campaign& campaign)
{
    return options.only.empty() ||
           std::find(options.only.begin(), options.only.end(), campaign.name) != options.only.end();
}

bool Met(const Campaign& campaign, const Outcome& outcome)
{
    // Where crashes are the goal, each input tried must crash: 5 of 5 meets it, while 4 of 5 and 0
    // of 0 do not.
    const bool crashesAsExpected = campaign.crashesExpected ? outcome.crashes == outcome.tried && outcome.tried > 0
                                                            : outcome.crashes == 0;
    return !outcome.stopped && outcome.failures == 0 && outcome.hangs == 0 && crashesAsExpected &&
           !(outcome.measured && Leaked(outcome.figures));
}

void PrintLine(const Campaign& campaign, const Outcome& outcome, double seconds)
{
    char figures[160] = "-";
    if (outcome.measured) {
        // Over the second half, which the criterion judges.
        const Resources& a = outcome.figures[kHalf];
        const Resources& b = outcome.figures[kEnd];
        std::snprintf(figures, sizeof figures, "%4u->%-4u %7.1f->%-7.1f %7.1f->%-7.1f %2u->%-2u", a.handles, b.handles,
                      static_cast<double>(a.heapBytes) / 1024, static_cast<double>(b.heapBytes) / 1024,
                      static_cast<double>(a.privateBytes) / 1024, static_cast<double>(b.privateBytes) / 1024,
                      a.threads, b.threads);
    }
    std::printf("%-26s %7llu %8llu %7llu %5llu  %-52s %6.1f  %s\n", campaign.title,
                static_cast<unsigned long long>(outcome.tried), static_cast<unsigned long long>(outcome.failures),
                static_cast<unsigned long long>(outcome.crashes), static_cast<unsigned long long>(outcome.hangs),
                figures, seconds,
                Met(campaign, outcome) ? (campaign.crashesExpected ? "limit shown" : "ok") : "FAILED");
    const size_t shown = std::min<size_t>(outcome.notes.size(), 10);
    for (size_t i = 0; i < shown; ++i)
        std::printf("    %s\n", outcome.notes[i].c_str());
    if (shown < outcome.notes.size())
        std::printf("    ... and %zu more\n", outcome.notes.size() - shown);
    std::fflush(stdout);
}

}  // namespace

int RunCampaigns(const RunOptions& options)
{
    ::CreateDirectoryW(options.failures.c_str(), nullptr);
    std::printf("seed %llu, %s form\n", static_cast<unsigned long long>(options.seed),
                options.quick ? "quick" : "full");
    std::printf("%-26s %7s %8s %7s %5s  %-10s %-16s %-16s %-6s %6s\n", "campaign", "inputs", "failures", "crashes",
                "hangs", "handles", "heap KiB", "private KiB", "threads", "s");
    std::fflush(stdout);
    bool allMet = true;
    unsigned serial = 0;
    for (const Campaign& campaign : Campaigns()) {
        if (!Selected(options, campaign))
            continue;
        const ULONGLONG started = ::GetTickCount64();
        Outcome outcome;
        try {
            outcome = CampaignRunner(campaign, options, ++serial).Run();
        } catch (const std::exception& error) {
            // Run threw before its result was assigned, so the counts are still zero. This flag
            // makes Met fail the campaign, and the loop goes on to the next one.
            outcome.stopped = true;
            outcome.notes.push_back(std::string("stopped: ") + error.what());
        }
        PrintLine(campaign, outcome, static_cast<double>(::GetTickCount64() - started) / 1000);
        allMet = allMet && Met(campaign, outcome);
    }
    // Named only when a failing input was kept; else no folder stays.
    const bool kept = !::RemoveDirectoryW(options.failures.c_str());
    // kept rests on RemoveDirectoryW refusing a folder that still has files in it. The joined text
    // is a temporary that lives until printf returns, so its c_str stays valid for the call.
    std::printf("%s\n", allMet ? "every campaign met its goal"
                         : kept ? ("some campaigns did not; failing inputs are in " + ShellPath(options.failures)).c_str()
                                : "some campaigns did not");
    return allMet ? 0 : 1;
}

}  // namespace stress
