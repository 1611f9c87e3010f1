// One row of the benchmark: an operation at a catalogue size, its time per
// call and that of its floor, and how a child process hands it to the driver.
#pragma once

#include <string>

#include "BenchTiming.h"

namespace bench {

struct Row
{
    std::string operation;
    int records = 0;
    Measured measured;
    // What the floor is, in a few words.
    std::string floor;

    double Ratio() const { return measured.floor.median > 0 ? measured.operation.median / measured.floor.median : 0; }
};

// One line without its line end; fields are tab-separated.
std::string RowLine(const Row& row);
// False when the line is no row line.
bool ParseRowLine(const std::string& line, Row& row);

}  // namespace bench
