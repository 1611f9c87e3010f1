/*
 * Carries a child's slice of a campaign from its command line to its report. ChildCommandLine and
 * ParseChildArguments are the two ends of one format, as are Finish and ReadChildReport, so a
 * change to one needs the other. During the run, progress goes straight to shared memory by
 * interlocked writes, while totals, failure lines and notes gather under mutex_ and reach the
 * report only in Finish. Measure and ShareDone use the checkpoint state without the lock, so they
 * belong to one thread.
 */
#include "ChildRun.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <sstream>

#include "support/HandleCount.h"
#include "support/UTF8Text.h"

namespace stress {

namespace {

// Failing inputs kept per child: the count goes on, the files stop.
constexpr uint64_t kFailureFilesKept = 16;

std::wstring Widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());  // the campaign names are ASCII
}

std::string Hex(uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

void WriteResources(std::ostream& out, const char* key, const Resources& resources)
{
    out << key << ' ' << resources.handles << ' ' << resources.heapBytes << ' ' << resources.privateBytes << ' '
        << resources.threads << '\n';
}

}  // namespace

Resources MeasureResources()
{
    Resources resources;
    resources.handles = tnfoundation::testing::ProcessHandleCount();
    resources.heapBytes = tnfoundation::testing::ProcessHeapBytesInUse();
    resources.privateBytes = tnfoundation::testing::ProcessPrivateBytes();
    resources.threads = tnfoundation::testing::ProcessThreadCount();
    return resources;
}

std::string ShellPath(const std::wstring& path)
{
    // Wine's own export, absent on Windows; its answer is the process heap's.
    using UnixFileName = char*(CDECL*)(const wchar_t*);
    // The cast by way of void (*)() keeps GCC from warning about incompatible function types.
    const auto unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = unixFileName ? unixFileName(path.c_str()) : nullptr;
    if (!name)
        return tnfoundation::testing::WideToUTF8(path);
    // Copied first, because name points into the block that is freed next.
    const std::string text = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return text;
}

std::wstring ChildCommandLine(const ChildArguments& a)
{
    std::wostringstream line;
    // The names and paths are quoted so that one with blanks stays a single argument.
    line << L"--child " << Widen(a.campaign) << L" --seed " << a.seed << L" --first " << a.first << L" --count "
         << a.count << L" --seconds " << a.seconds << L" --shared \"" << a.shared << L"\" --report \"" << a.report
         << L"\" --failures \"" << a.failures << L"\"";
    return line.str();
}

bool ParseChildArguments(int argc, wchar_t** argv, ChildArguments& a)
{
    if (argc < 3 || std::wcscmp(argv[1], L"--child") != 0)
        return false;
    a.campaign = tnfoundation::testing::WideToUTF8(argv[2]);
    // Options come as key and value, so the loop steps by two; a last key without a value is
    // ignored, while an unknown key rejects the whole line. Base 0 lets a seed be given in hex as
    // failure lines print it: 0x10 reads as 16.
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::wstring key = argv[i];
        const wchar_t* value = argv[i + 1];
        if (key == L"--seed")
            a.seed = std::wcstoull(value, nullptr, 0);
        else if (key == L"--first")
            a.first = std::wcstoull(value, nullptr, 0);
        else if (key == L"--count")
            a.count = std::wcstoull(value, nullptr, 0);
        else if (key == L"--seconds")
            a.seconds = std::wcstod(value, nullptr);
        else if (key == L"--shared")
            a.shared = value;
        else if (key == L"--report")
            a.report = value;
        else if (key == L"--failures")
            a.failures = value;
        else
            return false;
    }
    return true;
}

ChildRun::ChildRun(const ChildArguments& arguments)
    : arguments_(arguments), mapping_(nullptr), progress_(nullptr), deadline_(0)
{
    // Without a block, or when it cannot be opened or mapped, progress_ stays null: Begin and Done
    // then skip it and the run goes on unobserved.
    if (!arguments_.shared.empty()) {
        mapping_ = ::OpenFileMappingW(FILE_MAP_WRITE, FALSE, arguments_.shared.c_str());
        if (mapping_)
            progress_ = static_cast<SharedProgress*>(::MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, 0));
    }
    // Counted from construction, so the warm-up uses up part of it; 1.5 seconds become 1500 ticks.
    // A deadline of 0 stands for no limit.
    if (arguments_.seconds > 0)
        deadline_ = ::GetTickCount64() + static_cast<ULONGLONG>(arguments_.seconds * 1000);
}

ChildRun::~ChildRun()
{
    if (progress_)
        ::UnmapViewOfFile(progress_);
    if (mapping_)
        ::CloseHandle(mapping_);
}

bool ChildRun::TimeLeft() const
{
    return deadline_ == 0 || ::GetTickCount64() < deadline_;
}

void ChildRun::Begin(uint64_t index)
{
    if (progress_)
        ::InterlockedExchange64(&progress_->current, static_cast<LONG64>(index));
}

void ChildRun::Done(uint64_t count)
{
    {
        // The lock guards only the child's own total for the report; the shared counter is atomic
        // by itself.
        const std::lock_guard<std::mutex> lock(mutex_);
        tried_ += count;
    }
    if (progress_)
        ::InterlockedAdd64(&progress_->done, static_cast<LONG64>(count));
}

void ChildRun::Fail(uint64_t index, const std::string& what, const std::string& input)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    ++failures_;
    std::string line = "input " + std::to_string(index) + " (input seed " +
                       Hex(InputSeed(arguments_.seed, index)) + "): " + what;
    // The count was raised just before, so the 16th failure still gets a file and the 17th only
    // its line in the report.
    if (failures_ <= kFailureFilesKept) {
        const std::wstring file = arguments_.failures + L"\\" +
                                  FailureFileName(arguments_.campaign, arguments_.seed, index);
        if (WriteFailureFile(file, line, input))
            line += " [kept in " + ShellPath(file) + "]";
    }
    failureLines_.push_back(line);
}

uint64_t ChildRun::Failures() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return failures_;
}

void ChildRun::Note(const std::string& line)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    notes_.push_back(line);
}

void ChildRun::Measure(Checkpoint at)
{
    // Later checkpoints mean nothing without a warmed-up base to compare with, so they are
    // dropped.
    if (at != kWarmedUp && taken_ == 0)
        return;
    const Resources figures = MeasureResources();
    if (at == kWarmedUp)
        warmedUp_ = ::GetTickCount64();
    // Fills each slot up to this checkpoint with the same figures. If only the warm-up was taken
    // and kEnd comes next, slots 1 to 3 all get the end's figures; a checkpoint already taken
    // keeps its first ones.
    while (taken_ <= at)
        figures_[taken_++] = figures;
}

double ChildRun::ShareDone(uint64_t done, uint64_t count) const
{
    double share = count > 0 ? static_cast<double>(done) / static_cast<double>(count) : 1;
    // Lets a child that will run out of time still reach its checkpoints. Warmed up at tick 10000
    // with the deadline at 30000, it is at 0.5 by tick 20000, even with only a tenth of its inputs
    // done.
    if (deadline_ > warmedUp_ && warmedUp_ > 0)
        share = std::max(share, static_cast<double>(::GetTickCount64() - warmedUp_) /
                                    static_cast<double>(deadline_ - warmedUp_));
    return share;
}

int ChildRun::Finish()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    std::ofstream out(arguments_.report.c_str(), std::ios::binary | std::ios::trunc);
    for (const std::string& line : failureLines_)
        out << "failure\t" << line << '\n';
    for (const std::string& line : notes_)
        out << "note\t" << line << '\n';
    out << "tried " << tried_ << '\n' << "failures " << failures_ << '\n';
    // Written all together or not at all, so a run that never warmed up reads back as not
    // measured.
    if (taken_ == kCheckpoints) {
        for (const Resources& figures : figures_)
            WriteResources(out, "figures", figures);
    }
    // Comes last, so that a report cut short by a crash lacks it and reads back as incomplete.
    out << "complete\n";
    out.close();
    return failures_ == 0 ? 0 : 1;
}

ChildReport ReadChildReport(const std::wstring& path)
{
    ChildReport report;
    // A file that cannot be opened yields no lines, which leaves the report at its defaults with
    // complete false.
    std::ifstream in(path.c_str(), std::ios::binary);
    int figures = 0;
    for (std::string line; std::getline(in, line);) {
        // Free text is told by its tab and taken whole from behind it, blanks included; the other
        // lines are split into words.
        if (line.compare(0, 8, "failure\t") == 0) {
            report.failureLines.push_back(line.substr(8));
            continue;
        }
        if (line.compare(0, 5, "note\t") == 0) {
            report.notes.push_back(line.substr(5));
            continue;
        }
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "tried") {
            words >> report.tried;
        } else if (key == "failures") {
            words >> report.failures;
        } else if (key == "figures" && figures < kCheckpoints) {
            // Slots fill in the order of the lines, which is the order of the checkpoints; the
            // test above keeps surplus lines from running past the array.
            Resources& resources = report.figures[figures++];
            words >> resources.handles >> resources.heapBytes >> resources.privateBytes >> resources.threads;
        } else if (key == "complete") {
            report.complete = true;
        }
    }
    report.measured = figures == kCheckpoints;
    return report;
}

std::wstring FailureFileName(const std::string& campaign, uint64_t seed, uint64_t index)
{
    // Made from campaign, seed and index alone, so the same input failing again replaces its
    // earlier file.
    return Widen(campaign) + L"-seed" + std::to_wstring(seed) + L"-input" + std::to_wstring(index) + L".txt";
}

bool WriteFailureFile(const std::wstring& path, const std::string& header, const std::string& input)
{
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out << header << "\n--- input ---\n" << input;
    // A stream that failed to open ignores the writes and stays failed, so this one test covers
    // opening too.
    return static_cast<bool>(out);
}

}  // namespace stress
