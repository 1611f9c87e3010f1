// Times per call over repeated rounds, an operation and its floor measured in
// turns so that both meet the same state of the machine.
#pragma once

#include <functional>
#include <vector>

namespace bench {

// Nanoseconds per call over the rounds: the median and the spread (the
// distance between the first and the third quartile).
struct Sample
{
    double median = 0;
    double spread = 0;
};

Sample Summarise(std::vector<double> perCall);

struct Timing
{
    int rounds;
    // Each round runs as many calls as fill about this time, at least one.
    double roundSeconds;
};

// What one timed call runs: prepare (when set) untimed before each call of
// body, which is then timed call by call.
struct Work
{
    std::function<void()> body;
    std::function<void()> prepare;
};

struct Measured
{
    Sample operation;
    Sample floor;
};

// Runs each once untimed (first-use costs stay out), then the rounds, the
// operation's and the floor's in turns.
Measured MeasureBeside(const Timing& timing, const Work& operation, const Work& floor);

}  // namespace bench
