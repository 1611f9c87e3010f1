/*
 * Measures how long it takes to copy byte blocks of different sizes and to grow a mutable buffer,
 * then prints the figures. It checks nothing, and its DISABLED_ prefix keeps it out of ordinary
 * runs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "foundation/Ref.h"
#include "foundation/base/AutoReleasePoolScope.h"
#include "foundation/data/Data.h"
#include "foundation/data/MutableData.h"
#include "support/Benchmark.h"

namespace tnfoundation {
namespace {

using testing::NanosecondsPerCall;

// Figures, not checks: run with --gtest_also_run_disabled_tests --gtest_filter=*Benchmark*.
TEST(DISABLED_DataBenchmark, PrintsFigures)
{
    base::AutoReleasePoolScope pool;
    // One source, as long as the largest copy, serves all the measurements.
    const std::vector<uint8_t> bytes(data::Data::kLargeLength, 0x5A);
    const auto copy = [&bytes](int64_t length) {
        return NanosecondsPerCall(2000, [&bytes, length] {
            Ref<data::ITNData> data;
            data::Data::Create(&data, bytes.data(), length);
        });
    };
    const double small = copy(64);
    // One byte below the limit, so the pair shows the cost of changing from inline storage to
    // virtual pages.
    const double belowLarge = copy(data::Data::kLargeLength - 1);
    const double large = copy(data::Data::kLargeLength);
    // 65536 appends of 16 bytes: 1 MiB, 17 reallocations.
    const double append = NanosecondsPerCall(20, [&bytes] {
        // A new, empty buffer for each call keeps the growth inside the measured time. The
        // division afterwards turns the time for a whole call into the time for one append.
        Ref<data::MutableData> data;
        data::MutableData::Create(&data, 0);
        for (int i = 0; i < 65536; ++i)
            data->AppendBytes(bytes.data(), 16);
    }) / 65536;
    // Each insert puts 16 bytes ahead of everything already there, and 1024 of them make 16 KiB.
    const double insertFront = NanosecondsPerCall(20, [&bytes] {
        Ref<data::MutableData> data;
        data::MutableData::Create(&data, 0);
        for (int i = 0; i < 1024; ++i)
            data->InsertBytes(0, bytes.data(), 16);
    }) / 1024;
    std::printf("copy of 64 bytes (inline):             %.0f ns\n", small);
    std::printf("copy of 0x1ffff bytes (inline):        %.0f ns\n", belowLarge);
    std::printf("copy of 0x20000 bytes (virtual pages): %.0f ns\n", large);
    std::printf("append 16 bytes, growing to 1 MiB:     %.1f ns\n", append);
    std::printf("insert 16 bytes at the front, to 16 KiB: %.1f ns\n", insertFront);
}

} // namespace
} // namespace tnfoundation
