/*
 * Measures two pieces of work in alternating rounds and reduces each one's times to a median and a
 * quartile distance. A trial call of each sets how many calls fill a round, and that number then
 * stays fixed.
 */
#include "BenchTiming.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

namespace bench {

namespace {

double Now()
{
    static const double ticksPerSecond = [] {
        LARGE_INTEGER frequency;
        ::QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart);
    }();
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / ticksPerSecond;
}

// Seconds that calls calls of the work take, preparations left out.
double Run(const Work& work, int calls)
{
    // Without a preparation one pair of clock readings spans all calls; with one, each call is
    // timed alone and its figure includes the cost of reading the clock.
    if (!work.prepare) {
        const double start = Now();
        for (int i = 0; i < calls; ++i)
            work.body();
        return Now() - start;
    }
    double total = 0;
    for (int i = 0; i < calls; ++i) {
        work.prepare();
        const double start = Now();
        work.body();
        total += Now() - start;
    }
    return total;
}

int CallsPerRound(const Timing& timing, const Work& work)
{
    // The lower bound avoids a division by zero. For rounds of 0.05 s, a call of 2 ms gives 25
    // calls and one of 0.2 s gives 1.
    const double once = std::max(Run(work, 1), 1e-9);
    return static_cast<int>(std::clamp(timing.roundSeconds / once, 1.0, 100000.0));
}

double Quantile(const std::vector<double>& sorted, double q)
{
    // Interpolates between neighbours and needs at least one value: for 10, 20, 30, 40 and q 0.25,
    // at is 0.75 and the result 17.5.
    const double at = q * static_cast<double>(sorted.size() - 1);
    const size_t below = static_cast<size_t>(std::floor(at));
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

}  // namespace

Sample Summarise(std::vector<double> perCall)
{
    Sample sample;
    if (perCall.empty())
        return sample;
    std::sort(perCall.begin(), perCall.end());
    sample.median = Quantile(perCall, 0.5);
    sample.spread = Quantile(perCall, 0.75) - Quantile(perCall, 0.25);
    return sample;
}

Measured MeasureBeside(const Timing& timing, const Work& operation, const Work& floor)
{
    const int operationCalls = CallsPerRound(timing, operation);
    const int floorCalls = CallsPerRound(timing, floor);
    std::vector<double> operationTimes;
    std::vector<double> floorTimes;
    for (int round = 0; round < timing.rounds; ++round) {
        operationTimes.push_back(Run(operation, operationCalls) * 1e9 / operationCalls);
        floorTimes.push_back(Run(floor, floorCalls) * 1e9 / floorCalls);
    }
    return {Summarise(operationTimes), Summarise(floorTimes)};
}

}  // namespace bench
