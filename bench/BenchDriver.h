// The driver: one child process per catalogue size, a progress line per row
// as it arrives, then the table, the scaling table and the CSV file.
#pragma once

#include <string>
#include <vector>

#include "BenchTiming.h"

namespace bench {

struct DriverOptions
{
    std::vector<int> sizes;
    Timing timing;
    // Where the rows go as CSV; none when empty.
    std::string csv;
    // When not empty, the row of this operation alone.
    std::string only;
};

// 0 when every child measured every row it announced.
int RunDriver(const DriverOptions& options);

}  // namespace bench
