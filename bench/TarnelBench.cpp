// The benchmark: every exported operation of the library beside the bare
// system work it cannot avoid, measured in the same process, at catalogue
// sizes of 100, 1,000 and 10,000 records per source.
//
//   tarnel_bench [--quick] [--sizes 100,1000] [--rounds N] [--round-ms M] [--csv FILE]
//                [--only OPERATION]
//
// prints a progress line per row on the error stream, then the table and the
// scaling table, and writes the rows as CSV. --quick measures the smallest
// catalogue in few short rounds; --only measures the row of one operation
// (named as in the table), to profile it. Each size runs in a child process of its own
// (tarnel_bench --child SIZE ...), since the library is configured once per
// process. Exits 0 when every row was measured with the expected answers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BenchChild.h"
#include "BenchDriver.h"

namespace {

std::vector<int> Sizes(const char* list)
{
    std::vector<int> sizes;
    for (const char* p = list; *p;) {
        char* end = nullptr;
        const long size = std::strtol(p, &end, 10);
        if (end == p || size <= 0)
            return {};
        sizes.push_back(static_cast<int>(size));
        p = *end == ',' ? end + 1 : end;
    }
    return sizes;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: tarnel_bench [--quick] [--sizes 100,1000,10000] [--rounds N] [--round-ms M] [--csv FILE]\n"
                 "                    [--only OPERATION]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::DriverOptions options{{100, 1000, 10000}, {11, 0.05}, "", ""};
    int child = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--quick") {
            options.sizes = {100};
            options.timing = {3, 0.005};
        } else if (option == "--sizes" && hasValue) {
            options.sizes = Sizes(argv[++i]);
        } else if (option == "--rounds" && hasValue) {
            options.timing.rounds = std::atoi(argv[++i]);
        } else if (option == "--round-ms" && hasValue) {
            options.timing.roundSeconds = std::atof(argv[++i]) / 1000;
        } else if (option == "--csv" && hasValue) {
            options.csv = argv[++i];
        } else if (option == "--only" && hasValue) {
            options.only = argv[++i];
        } else if (option == "--child" && hasValue) {
            child = std::atoi(argv[++i]);
        } else {
            return Usage();
        }
    }
    if (options.sizes.empty() || options.timing.rounds < 1 || options.timing.roundSeconds <= 0)
        return Usage();
    if (child > 0)
        return bench::RunChild(child, options.timing, options.only);
    return bench::RunDriver(options);
}
