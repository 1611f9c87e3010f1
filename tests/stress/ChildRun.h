// How the stress driver and the children it starts work together. Each child
// runs a slice of one campaign's inputs and tells its progress through a small
// block of named shared memory: the index of the input in hand and how many
// are done. When a child crashes or stops making progress, the parent knows
// which input it was on. At the end the child writes a report: inputs tried,
// failures, and the process's handles, heap bytes, private bytes and threads
// at its checkpoints.
#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "StressRandom.h"

namespace stress {

struct SharedProgress
{
    volatile LONG64 done;
    volatile LONG64 current;  // the index of the input in hand, -1 before the first
};

struct Resources
{
    uint32_t handles = 0;
    uint64_t heapBytes = 0;
    uint64_t privateBytes = 0;
    uint32_t threads = 0;
};
Resources MeasureResources();

// Where a child takes its figures: after its warm-up, when half and three
// quarters of the inputs that follow are done, and at its end. Memory that
// the library keeps by design may reach its plateau anywhere before the half;
// a leak grows in both of the last two quarters.
enum Checkpoint { kWarmedUp, kHalf, kThreeQuarters, kEnd, kCheckpoints };
using Figures = Resources[kCheckpoints];

// The path as the user's shell names it: under Wine the host's own path.
std::string ShellPath(const std::wstring& path);

struct ChildArguments
{
    std::string campaign;
    uint64_t seed = 1;
    uint64_t first = 0;
    uint64_t count = 0;
    double seconds = 0;  // how long the child may take; 0 for no limit
    std::wstring shared;  // the name of the progress block
    std::wstring report;
    std::wstring failures;  // the folder of failure files
};

std::wstring ChildCommandLine(const ChildArguments& arguments);
// Reads "--child <campaign>" and the options behind it; false when argv is
// no child's command line.
bool ParseChildArguments(int argc, wchar_t** argv, ChildArguments& arguments);

// The child's side of a run.
class ChildRun
{
public:
    explicit ChildRun(const ChildArguments& arguments);
    ~ChildRun();

    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    const ChildArguments& Arguments() const { return arguments_; }
    bool TimeLeft() const;
    // The input in hand, for the parent should the child die on it.
    void Begin(uint64_t index);
    // Counts inputs (or operations) tried; any thread.
    void Done(uint64_t count = 1);
    // Counts a wrong answer and keeps the input in a file of its own; any
    // thread.
    void Fail(uint64_t index, const std::string& what, const std::string& input);
    uint64_t Failures() const;
    // A line for the parent to print under the campaign's.
    void Note(const std::string& line);
    // Takes the figures of the checkpoint, and of any between the warm-up and
    // it not taken (a child whose time ended early); none before the warm-up's.
    void Measure(Checkpoint at);
    // The share of the inputs after the warm-up that are done, from the
    // inputs done of count or, when the child's time is limited, from the
    // time gone since the warm-up, whichever is more.
    double ShareDone(uint64_t done, uint64_t count) const;
    // Writes the report; the child's exit code.
    int Finish();

private:
    ChildArguments arguments_;
    HANDLE mapping_;
    SharedProgress* progress_;
    ULONGLONG deadline_;
    mutable std::mutex mutex_;
    uint64_t tried_ = 0;
    uint64_t failures_ = 0;
    std::vector<std::string> failureLines_;
    std::vector<std::string> notes_;
    Figures figures_;
    int taken_ = 0;  // the checkpoints taken
    ULONGLONG warmedUp_ = 0;
};

// Runs the slice's inputs while time is left: body(index, random) with the
// input's own generator. The figures are taken after the first warmUp inputs
// (or before the first when warmUp is 0), at the half and three quarters of
// the rest and after the last, each time right after settle() has put the
// catalogue in one and the same state, so that what the library holds for
// the input of the moment is no growth.
template <class Body, class Settle>
void ForEachInput(ChildRun& run, uint64_t warmUp, Body body, Settle settle)
{
    const ChildArguments& arguments = run.Arguments();
    const auto measure = [&](Checkpoint at) {
        settle();
        run.Measure(at);
    };
    if (warmUp == 0)
        measure(kWarmedUp);
    int next = kWarmedUp;
    for (uint64_t i = 0; i < arguments.count && run.TimeLeft(); ++i) {
        const uint64_t index = arguments.first + i;
        run.Begin(index);
        Random random(InputSeed(arguments.seed, index));
        body(index, random);
        run.Done();
        if (i + 1 == warmUp)
            measure(kWarmedUp);
        if (i + 1 <= warmUp)
            continue;
        const double share = run.ShareDone(i + 1 - warmUp, arguments.count - warmUp);
        if (next < kHalf && share >= 0.5)
            measure(static_cast<Checkpoint>(next = kHalf));
        if (next < kThreeQuarters && share >= 0.75)
            measure(static_cast<Checkpoint>(next = kThreeQuarters));
    }
    measure(kEnd);
}

// The parent's reading of a child's report.
struct ChildReport
{
    bool complete = false;
    uint64_t tried = 0;
    uint64_t failures = 0;
    bool measured = false;
    Figures figures;
    std::vector<std::string> failureLines;
    std::vector<std::string> notes;
};
ChildReport ReadChildReport(const std::wstring& path);

// The name of the file that keeps a failing input.
std::wstring FailureFileName(const std::string& campaign, uint64_t seed, uint64_t index);
// Writes it; false when it cannot be written.
bool WriteFailureFile(const std::wstring& path, const std::string& header, const std::string& input);

}  // namespace stress
