// Figures, not checks: run with --gtest_also_run_disabled_tests --gtest_filter=*Benchmark*.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "HostCatalogue.h"
#include "Scenario.h"
#include "support/ProbeProcess.h"
#include "support/UTF8Text.h"
#include "support/VeskStandInCopy.h"

namespace {

using host::ManifestText;
using scenario::Catalogue;
using scenario::kArrow;
using scenario::Step;
using scenario::Where;
using tnfoundation::testing::WideToUTF8;

// The host measures each operation beside the bare system work it cannot
// avoid, in the same run: a process walk, a walk that opens each process and
// reads its image path, and the change tests' library and attribute reads.
TEST(DISABLED_InterfaceBenchmark, OperationsBesideTheSystemWorkTheyCannotAvoid)
{
    constexpr int kApplications = 1000;
    const tnfoundation::testing::ProbeProcess probe;
    const std::string path = WideToUTF8(probe.Path());
    Catalogue catalogue;
    std::string applications;
    for (int i = 0; i < kApplications; ++i) {
        const std::string n = std::to_string(i);
        applications += tnfoundation::testing::VeskApp("{app" + n + "}", "app" + n, "app" + n + "-1.0",
                                                       "C:\\Apps\\app" + n + ".exe");
    }
    catalogue.WriteDatabase(applications);
    catalogue.WriteManifest(Where::Common, "probe.xml", ManifestText({"probe", "1.0", path}));
    // The stand-in reads its data file at every call: once the source holds
    // its records, the times alone are left there (unchanged, so that nothing
    // is read again), to keep the stand-in's own share of the figures small.
    const std::string times = catalogue.Spare("vesk.tsv", Catalogue::DatabaseText(""));
    const std::string script =
        catalogue.Configure() + Step({"GetInstance", kArrow, "0 new"}) +
        Step({"IsAppInstalled", "app999-1.0", kArrow, "true"}) +
        Step({"Copy", times, catalogue.DatabaseFolder() + "\\vesk.tsv"}) +
        Step({"Benchmark", "probe-1.0", WideToUTF8(probe.FileName()), path, "app500-1.0", catalogue.DatabaseLibrary(),
              catalogue.WatchedFolder(), catalogue.Specifiers(Where::Common), catalogue.Specifiers(Where::User), kArrow,
              "done"}) +
        Step({"IsAppInstalled", "app999-1.0", kArrow, "true"}) + Step({"ReleaseInstance"});
    const scenario::Outcome outcome = catalogue.Run(script);
    std::printf("%s", outcome.output.c_str());
    scenario::ExpectEveryAnswer(outcome);
}

}  // namespace
