// The process-wide instance: taken, shared and given back, its worker thread,
// many cycles, and a host that unloads the library while it lives.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "HostCatalogue.h"
#include "Scenario.h"
#include "support/ChildProcess.h"
#include "support/TestPaths.h"
#include "support/VeskStandInCopy.h"

namespace {

using host::ProductsListText;
using scenario::Catalogue;
using scenario::kArrow;
using scenario::kNull;
using scenario::Outcome;
using scenario::Step;
using tnfoundation::testing::VeskApp;

// A catalogue with one application in the configuration database and one
// installed product.
class InstanceTest : public ::testing::Test {
protected:
    InstanceTest()
    {
        catalogue_.WriteDatabase(VeskApp("{app}", "app", "app-1.0", "C:\\Apps\\app.exe"));
        catalogue_.WriteProducts(ProductsListText({{"OKA", "1.0", "C:\\Apps\\oka.exe"}}));
    }

    Catalogue catalogue_;
};

TEST_F(InstanceTest, SharedUntilTheLastReleaseWhichEndsTheWorkerThread)
{
    // The step before each checkpoint, and the worker threads the test sees there.
    const struct {
        std::string steps;
        size_t workers;
    } checkpoints[] = {
        {"", 0},
        {Step({"GetInstance", kNull, kArrow, "3"}), 0},
        {Step({"GetInstance", kArrow, "0 new"}), 1},
        {Step({"GetInstance", kArrow, "0 same"}) + Step({"ReleaseInstance"}) +
             Step({"IsAppInstalled", "app-1.0", kArrow, "true"}),
         1},
        {Step({"ReleaseInstance"}), 0},
        // Unmatched: the count stays at 0, so one release ends the next instance.
        {Step({"ReleaseInstance"}), 0},
        {Step({"GetInstance", kArrow, "0 new", "0 same"}) + Step({"IsAppInstalled", "app-1.0", kArrow, "true"}), 1},
        {Step({"ReleaseInstance"}), 0},
        // Given back while its worker is still connecting.
        {Step({"GetInstance", kArrow, "0 new", "0 same"}) + Step({"ReleaseInstance"}), 0},
    };
    std::string script = catalogue_.Configure();
    for (const auto& checkpoint : checkpoints)
        script += checkpoint.steps + Step({"Checkpoint"});
    const Outcome outcome = catalogue_.Run(script);
    scenario::ExpectEveryAnswer(outcome);
    ASSERT_EQ(outcome.looks.size(), std::size(checkpoints));
    for (size_t i = 0; i < outcome.looks.size(); ++i) {
        SCOPED_TRACE("checkpoint " + std::to_string(i) + ", after:\n" + checkpoints[i].steps);
        EXPECT_EQ(outcome.looks[i].workers, checkpoints[i].workers);
        // The host's own thread alone whenever no instance lives.
        if (checkpoints[i].workers == 0)
            EXPECT_EQ(outcome.looks[i].threads, outcome.looks[0].threads);
        else
            EXPECT_EQ(outcome.looks[i].threads.size(), outcome.looks[0].threads.size() + 1);
    }
}

TEST_F(InstanceTest, ConfigurationReachesTheNextInstance)
{
    const std::string script =
        Step({"GetInstance", kArrow, "0 new"}) + Step({"IsAppInstalledEX", "OKA-1.0", kArrow, "false"}) +
        Step({"SetConfigEx", "OKM_LIB_DIR", catalogue_.InstallerFolder(), kArrow, "0"}) +
        Step({"IsAppInstalledEX", "OKA-1.0", kArrow, "false"}) + Step({"ReleaseInstance"}) +
        Step({"GetInstance", kArrow, "0 new", "0 same"}) + Step({"IsAppInstalledEX", "OKA-1.0", kArrow, "true"}) +
        Step({"ReleaseInstance"});
    scenario::ExpectEveryAnswer(catalogue_.Run(script));
}

TEST_F(InstanceTest, CyclesLeaveThreadsAndHandlesAsTheyWere)
{
    // A cycle of each first: what the system sets up once per process stays.
    const std::string script =
        catalogue_.Configure() + Step({"Cycles", "1", "true", "IsAppInstalled", "app-1.0", kArrow, "1"}) +
        Step({"Cycles", "1", "true", "IsAppInstalledEX", "OKA-1.0", kArrow, "1"}) + Step({"Checkpoint"}) +
        Step({"Cycles", "100", "true", "IsAppInstalled", "app-1.0", kArrow, "100"}) +
        Step({"Cycles", "100", "true", "IsAppInstalledEX", "OKA-1.0", kArrow, "100"}) + Step({"Checkpoint"});
    const Outcome outcome = catalogue_.Run(script);
    scenario::ExpectEveryAnswer(outcome);
    ASSERT_EQ(outcome.looks.size(), 2u);
    EXPECT_EQ(outcome.looks[1].threads, outcome.looks[0].threads);
    EXPECT_EQ(outcome.looks[1].handles, outcome.looks[0].handles);
    EXPECT_EQ(outcome.looks[1].workers, 0u);
}

TEST(UnloadTest, UnloadingEndsNothingAndAReleasedInstanceHoldsNothing)
{
    const std::wstring host = tnfoundation::testing::BesideTestProgram(L"programs\\unload_host.exe");
    const std::wstring library = tnfoundation::testing::BesideTestProgram(L"TarnelControl.dll");
    // With the instance alive while its worker still connects, and after it
    // settled; and given back before the unload.
    for (const wchar_t* mode : {L"at-once", L"after-lookup", L"released"}) {
        const tnfoundation::testing::ChildProcess unloading(host, L"\"" + library + L"\" " + mode);
        ASSERT_TRUE(unloading.WaitForExit(20000)) << ::testing::PrintToString(mode);
        EXPECT_EQ(unloading.ExitCode(), 0u) << ::testing::PrintToString(mode);
    }
}

}  // namespace
