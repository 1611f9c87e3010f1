/*
 * Measures the time per call of common path and file functions and prints the figures without
 * checking them. The calls run against a temporary folder that holds a single small file. The
 * strings are made once before measuring, so that the figures cover the calls and not the setup.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "foundation/base/AutoReleasePoolScope.h"
#include "foundation/data/ITNString.h"
#include "foundation/io/File.h"
#include "foundation/io/Path.h"
#include "support/Benchmark.h"
#include "support/TemporaryFolder.h"
#include "foundation/util/Date.h"

namespace tnfoundation {
namespace {

using data::ITNString;
using testing::NanosecondsPerCall;

// The calls the catalogue and the controller make at every operation.
// Figures, not checks: run with --gtest_also_run_disabled_tests --gtest_filter=*Benchmark*.
TEST(DISABLED_PathsAndFilesBenchmark, PrintsFigures)
{
    base::AutoReleasePoolScope pool;
    testing::TemporaryFolder folder;
    folder.WriteFile(L"manifest.xml", "<SpecifierManifest/>");
    ITNString* directory = ITNString::Create(folder.Path().c_str());
    ITNString* name = ITNString::Create(L"manifest.xml");
    // Slashes at both ends force the normalising copy that the plain name does not need; the two
    // Combine figures show the difference.
    ITNString* slashed = ITNString::Create(L"/Sorvic/Tarnel/specifiers/");
    ITNString* file = folder.ChildString(L"manifest.xml");
    // Gives every run of the body a pool of its own, so that temporary objects go at once instead
    // of gathering in the outer pool. The cost of opening and emptying that pool is part of the
    // printed figures.
    const auto pooled = [](auto body) {
        return [body] {
            base::AutoReleasePoolScope inner;
            body();
        };
    };
    const double combine = NanosecondsPerCall(20000, pooled([=] { io::Path::Combine(directory, name); }));
    const double combineSlashed = NanosecondsPerCall(20000, pooled([=] { io::Path::Combine(directory, slashed); }));
    const double exists = NanosecondsPerCall(2000, pooled([=] { io::File::Exists(file); }));
    const double isDirectory = NanosecondsPerCall(2000, pooled([=] { io::File::IsDirectory(directory); }));
    const double modified = NanosecondsPerCall(2000, pooled([=] {
        io::File::ModificationTime(directory)->Equals(io::File::ModificationTime(file));
    }));
    const double list = NanosecondsPerCall(500, pooled([=] { io::File::List(directory); }));
    // Printing waits until everything is measured, so console output does not fall between the
    // measurements.
    std::printf("Path::Combine                         %10.0f ns\n", combine);
    std::printf("Path::Combine, file with \"/\" at ends %10.0f ns\n", combineSlashed);
    std::printf("File::Exists                          %10.0f ns\n", exists);
    std::printf("File::IsDirectory                     %10.0f ns\n", isDirectory);
    std::printf("two ModificationTime and Equals       %10.0f ns\n", modified);
    std::printf("File::List of one entry               %10.0f ns\n", list);
}

} // namespace
} // namespace tnfoundation
