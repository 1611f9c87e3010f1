/*
 * Measures the time per call of formatting, of a log call below the threshold and of a line
 * written to a file, and prints the three figures without judging them.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "foundation/Ref.h"
#include "foundation/base/AutoReleasePoolScope.h"
#include "foundation/data/ITNString.h"
#include "foundation/data/ITNStringAppender.h"
#include "foundation/impl/UTF16Builder.h"
#include "foundation/util/Log.h"
#include "foundation/util/StdStreamLog.h"
#include "support/Benchmark.h"
#include "support/TempFile.h"

namespace tnfoundation {
namespace {

// Figures, not checks: run with --gtest_also_run_disabled_tests --gtest_filter=*Benchmark*.

TEST(DISABLED_FormatAndLogBenchmark, PrintsFigures)
{
    base::AutoReleasePoolScope pool;
    impl::UTF16BuilderT<255> out;
    const double format = testing::NanosecondsPerCall(200000, [&out] {
        // The builder is shared by all calls; without the reset the text would pile up and its
        // growth would be timed too.
        out.SetLength(0);
        data::ITNStringAppender::AppendFormat(&out, "%s=%d (%5.2f) %S\n", "key", 42, 3.5, L"wide");
    });
    // Runs before the file log is installed, so the level check of the previous default log is
    // timed.
    const double filtered = testing::NanosecondsPerCall(1000000, [] { util::LogDebug("%d", 1); });
    const testing::TempFile file;
    Ref<util::StdStreamLog> log(
        ITNType::Retain(util::StdStreamLog::Create(data::ITNString::Create(file.Path().c_str()), false)));
    util::SetDefaultLog(log);
    const double written = testing::NanosecondsPerCall(20000, [] { util::LogInfo("line %d of %s", 7, "the benchmark"); });
    // The default must let go of the file log before the temporary file disappears.
    util::SetDefaultLog(util::StdStreamLog::Standard());
    std::printf("format with four conversions: %.0f ns\n", format);
    std::printf("log line filtered out:        %.0f ns\n", filtered);
    std::printf("log line written to a file:   %.0f ns\n", written);
}

} // namespace
} // namespace tnfoundation
