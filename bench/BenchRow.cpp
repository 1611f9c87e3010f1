/*
 * Turns a row into one tab-separated line and back, so neither the operation's name nor the
 * floor's text may contain a tab.
 */
#include "BenchRow.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace bench {

namespace {

const char kTag[] = "row";

// The line's tab-separated fields, without the CR that the child's text-mode
// output puts before each line end.
std::vector<std::string> Fields(std::string line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    return fields;
}

}  // namespace

std::string RowLine(const Row& row)
{
    char figures[160];
    // Times are rounded to a tenth of a nanosecond: 1234.56 arrives as 1234.6.
    std::snprintf(figures, sizeof figures, "%d\t%.1f\t%.1f\t%.1f\t%.1f", row.records, row.measured.operation.median,
                  row.measured.operation.spread, row.measured.floor.median, row.measured.floor.spread);
    return std::string(kTag) + "\t" + row.operation + "\t" + figures + "\t" + row.floor;
}

bool ParseRowLine(const std::string& line, Row& row)
{
    const std::vector<std::string> f = Fields(line);
    // The tag, the name, the record count, four figures and the floor's text. An empty floor text
    // would leave seven fields, as getline yields none after a final tab; a refused line leaves
    // row unchanged.
    if (f.size() != 8 || f[0] != kTag)
        return false;
    row.operation = f[1];
    row.records = std::atoi(f[2].c_str());
    row.measured.operation = {std::atof(f[3].c_str()), std::atof(f[4].c_str())};
    row.measured.floor = {std::atof(f[5].c_str()), std::atof(f[6].c_str())};
    row.floor = f[7];
    return true;
}

}  // namespace bench
