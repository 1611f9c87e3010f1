/*
 * Measures what it costs to enter, leave, wait on and notify a monitor, and prints the figures in
 * nanoseconds. Everything runs on one static address: a single guard, a guard nested in another,
 * four competing threads, then two threads passing a turn. Each threaded part times one whole run,
 * including thread start and join, and divides by the number of operations in it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>

#include "support/Benchmark.h"
#include "foundation/thread/TNSynchronized.h"

namespace tnfoundation {
namespace {

using testing::NanosecondsPerCall;
using thread::TNSynchronized;

// Figures, not checks: run with --gtest_also_run_disabled_tests --gtest_filter=*Benchmark*.
TEST(DISABLED_MonitorBenchmark, PrintsFigures)
{
    static int object;
    const double uncontended = NanosecondsPerCall(1000000, [] { const TNSynchronized guard(&object); });
    const double nested = NanosecondsPerCall(1000000, [] {
        const TNSynchronized outer(&object);
        const TNSynchronized inner(&object);
    });
    // Four threads on one address.
    constexpr int kThreads = 4;
    constexpr int kRounds = 100000;
    // The divisor is 4 * 100000 = 400000 guards, so the figure is elapsed time per guard over the
    // four threads together, not the time one thread spends on its own.
    const double contended = NanosecondsPerCall(1, [] {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([] {
                for (int i = 0; i < kRounds; ++i)
                    const TNSynchronized guard(&object);
            });
        for (std::thread& t : threads)
            t.join();
    }) / (kThreads * kRounds);
    // One notification handed back and forth between two threads.
    constexpr int kHandOffs = 2000;
    // Read and written under the monitor. This thread moves on even values and the other on odd
    // ones: 0 becomes 1 here, the other makes it 2. Each Wait sits in a loop on turn, so either
    // thread may enter first.
    int turn = 0;
    const double handOff = NanosecondsPerCall(1, [&turn] {
        std::thread other([&turn] {
            TNSynchronized guard(&object);
            for (int i = 0; i < kHandOffs; ++i) {
                while (turn % 2 == 0)
                    guard.Wait();
                ++turn;
                guard.Notify();
            }
        });
        {
            TNSynchronized guard(&object);
            for (int i = 0; i < kHandOffs; ++i) {
                ++turn;
                guard.Notify();
                while (turn % 2 == 1)
                    guard.Wait();
            }
        }
        other.join();
    }) / (2 * kHandOffs);
    std::printf("enter and leave, one thread:          %.1f ns\n", uncontended);
    std::printf("nested enter and leave, one thread:   %.1f ns\n", nested);
    std::printf("enter and leave, 4 threads, 1 address: %.1f ns\n", contended);
    std::printf("wait and notify hand-off:             %.0f ns\n", handOff);
}

} // namespace
} // namespace tnfoundation
