/*
 * Runs a child process for each size, gathers the rows it prints and turns them into tables, an
 * optional CSV file and an exit code. RunChild starts this same program again with --child, reads
 * its standard output through a pipe and parses it line by line. RunDriver takes the sizes one
 * after the other and keeps the rows even of a child that failed. Success needs each child to be
 * complete and the CSV file, where asked for, to be written.
 */
#include "BenchDriver.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "BenchHandles.h"
#include "BenchRow.h"

namespace bench {

namespace {

struct ChildResult
{
    // Stays false on the early returns. rows can hold entries even so, since a child may fail
    // halfway.
    bool ok = false;
    std::vector<Row> rows;
};

std::wstring OwnPath()
{
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, length);
}

// Runs the child for one size and hands on its rows as they come, with a
// progress line each; ok when it announced its rows, sent them all and ended
// with 0.
ChildResult RunChild(int size, const DriverOptions& options, size_t& done)
{
    ChildResult result;
    // Both pipe ends are created inheritable, then the read end is taken back, so that the child
    // is handed the write end alone.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return result;
    const Handle reader(readEnd);
    Handle writer(writeEnd);
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    std::wstring commandLine = L"\"" + OwnPath() + L"\" --child " + std::to_wstring(size) + L" --rounds " +
                               std::to_wstring(options.timing.rounds) + L" --round-ms " +
                               std::to_wstring(options.timing.roundSeconds * 1000);
    // Operation names can contain spaces, hence the quotes. Widening char by char suits the plain
    // ASCII of those names.
    if (!options.only.empty())
        commandLine += L" --only \"" + std::wstring(options.only.begin(), options.only.end()) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started = {};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not
    // c_str(). TRUE lets the child inherit the write end.
    if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started))
        return result;
    const Handle process(started.hProcess);
    const Handle thread(started.hThread);
    // Only the child holds the write end now: the pipe ends when it does.
    writer.Reset(nullptr);

    // -1 tells a child that never announced its rows from one that announced 0.
    long announced = -1;
    std::string pending;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        pending.append(buffer, read);
        // A read can end within a line, so the rest stays in pending until its newline comes. If a
        // chunk holds one full line and then IsApp, the line is handled and IsApp waits for the
        // next chunk.
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            Row row;
            if (line.rfind("rows\t", 0) == 0) {
                announced = std::strtol(line.c_str() + 5, nullptr, 10);
            } else if (ParseRowLine(line, row)) {
                result.rows.push_back(row);
                std::fprintf(stderr, "[%zu] %-36s %6d records  %12.1f us  floor %12.1f us  %6.2fx\n", ++done,
                             row.operation.c_str(), row.records, row.measured.operation.median / 1e3,
                             row.measured.floor.median / 1e3, row.Ratio());
            }
        }
    }
    ::WaitForSingleObject(started.hProcess, INFINITE);
    // Starts as a failure, in case the exit code cannot be had. The wait above matters because the
    // pipe can end a little before the process does, and its code would then still read as
    // running.
    DWORD code = 1;
    ::GetExitCodeProcess(started.hProcess, &code);
    // The sign is tested before the cast, as -1 would turn into a huge size_t.
    result.ok = code == 0 && announced >= 0 && result.rows.size() == static_cast<size_t>(announced);
    if (!result.ok)
        std::fprintf(stderr, "tarnel_bench: the child for %d records ended with %lu after %zu of %ld rows\n", size,
                     code, result.rows.size(), announced);
    return result;
}

void PrintTable(const std::vector<Row>& rows)
{
    std::printf("%-36s %8s %12s %10s %12s %10s %7s\n", "operation", "records", "median us", "spread us", "floor us",
                "spread us", "ratio");
    for (const Row& row : rows)
        std::printf("%-36s %8d %12.1f %10.1f %12.1f %10.1f %7.2f\n", row.operation.c_str(), row.records,
                    row.measured.operation.median / 1e3, row.measured.operation.spread / 1e3,
                    row.measured.floor.median / 1e3, row.measured.floor.spread / 1e3, row.Ratio());
    std::printf("\nfloors:\n");
    // An operation has a row for each size; operator[] adds false at first sight, so its floor is
    // listed once.
    std::map<std::string, bool> named;
    for (const Row& row : rows) {
        if (!named[row.operation])
            std::printf("  %-36s %s\n", row.operation.c_str(), row.floor.c_str());
        named[row.operation] = true;
    }
}

// Each operation's median at every size, and how much it grew from one
// size to the next.
void PrintScaling(const std::vector<Row>& rows, const std::vector<int>& sizes)
{
    if (sizes.size() < 2)
        return;
    std::map<std::pair<std::string, int>, double> medians;
    std::vector<std::string> operations;
    for (const Row& row : rows) {
        // The rows of the first size decide which operations are listed, and in what order.
        if (row.records == sizes.front())
            operations.push_back(row.operation);
        medians[{row.operation, row.records}] = row.measured.operation.median;
    }
    std::printf("\nscaling (median us at each size; growth from the size before):\n%-36s", "operation");
    for (size_t i = 0; i < sizes.size(); ++i)
        std::printf(" %12d", sizes[i]);
    // Whole-number division: from 100 to 1000 prints 10x, from 100 to 250 prints 2x.
    for (size_t i = 1; i < sizes.size(); ++i)
        std::printf("  %5dx rec", sizes[i] / sizes[i - 1]);
    std::printf("\n");
    for (const std::string& operation : operations) {
        std::printf("%-36s", operation.c_str());
        for (int size : sizes)
            std::printf(" %12.1f", medians[{operation, size}] / 1e3);
        // A median that goes from 20 us to 50 us prints as 2.50x, to be read against the growth in
        // records in the heading.
        for (size_t i = 1; i < sizes.size(); ++i)
            std::printf("  %8.2fx", medians[{operation, sizes[i]}] / medians[{operation, sizes[i - 1]}]);
        std::printf("\n");
    }
}

bool WriteCsv(const std::string& path, const std::vector<Row>& rows)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    std::fprintf(file, "operation,records,median_ns,spread_ns,floor_ns,floor_spread_ns,ratio,floor\n");
    // Operation and floor texts can contain commas, so both are quoted.
    for (const Row& row : rows)
        std::fprintf(file, "\"%s\",%d,%.0f,%.0f,%.0f,%.0f,%.3f,\"%s\"\n", row.operation.c_str(), row.records,
                     row.measured.operation.median, row.measured.operation.spread, row.measured.floor.median,
                     row.measured.floor.spread, row.Ratio(), row.floor.c_str());
    // Buffered text may reach the disk only at this point, so a failed write can show up in the
    // result of fclose.
    return std::fclose(file) == 0;
}

}  // namespace

int RunDriver(const DriverOptions& options)
{
    std::vector<Row> rows;
    bool ok = true;
    size_t done = 0;
    for (int size : options.sizes) {
        ChildResult child = RunChild(size, options, done);
        // A failed child does not stop the sizes after it, but the exit code will be 1.
        ok = ok && child.ok;
        rows.insert(rows.end(), child.rows.begin(), child.rows.end());
    }
    PrintTable(rows);
    PrintScaling(rows, options.sizes);
    if (!options.csv.empty() && !WriteCsv(options.csv, rows)) {
        std::fprintf(stderr, "tarnel_bench: cannot write %s\n", options.csv.c_str());
        ok = false;
    }
    // The last line of a run that measured every row with the expected answers.
    if (ok)
        std::printf("\ntarnel_bench: %zu rows measured, every answer as expected\n", rows.size());
    std::fflush(stdout);
    return ok ? 0 : 1;
}

}  // namespace bench
