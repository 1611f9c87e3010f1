// Sixteen host threads mixing every operation while a manifest comes and
// goes: no crash, no deadlock, and every answer one that was possible then.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "HostCatalogue.h"
#include "Scenario.h"
#include "support/ProbeProcess.h"
#include "support/TestPaths.h"
#include "support/UTF8Text.h"
#include "support/VeskStandInCopy.h"

namespace {

using host::ManifestText;
using host::ProductsListText;
using scenario::Catalogue;
using scenario::kArrow;
using scenario::kNoPath;
using scenario::kNull;
using scenario::ListAnswer;
using scenario::PathAnswer;
using scenario::Step;
using scenario::Where;
using tnfoundation::testing::WideToUTF8;

// A step that Stress mixes, with the answers it may give.
std::string Mix(std::initializer_list<std::string> fields)
{
    return "Mix\t" + Step(fields);
}

TEST(StressTest, SixteenThreadsMixEveryOperationWhileAManifestComesAndGoes)
{
    // stay-1.0 and the product OKP name a running probe; churn-1.0 is there
    // or not, as the churn thread leaves it; launcher-1.0 starts a program
    // that ends at once.
    const tnfoundation::testing::ProbeProcess probe;
    const std::string path = WideToUTF8(probe.Path());
    const std::string name = WideToUTF8(probe.FileName());
    const std::string pid = std::to_string(probe.ReportedId());
    Catalogue catalogue;
    const std::wstring launcher = tnfoundation::testing::BesideTestProgram(L"programs\\launch_probe.exe");
    catalogue.WriteDatabase(
        tnfoundation::testing::VeskApp("{launcher}", "launcher", "launcher-1.0", WideToUTF8(launcher)));
    catalogue.WriteManifest(Where::Common, "stay.xml", ManifestText({"stay", "1.0", path}));
    const std::string churn = catalogue.Spare("churn.xml", ManifestText({"churn", "1.0", "C:\\Apps\\churn.exe"}));
    catalogue.WriteProducts(ProductsListText({{"OKP", "1.0", path}}));

    const std::string mix =
        Mix({"GetInstance", kArrow, "0 same"}) + Mix({"IsAppInstalled", "stay-1.0", kArrow, "true"}) +
        Mix({"IsAppInstalled", "churn-1.0", kArrow, "true", "false"}) +
        Mix({"IsAppRunning", "stay-1.0", kArrow, "true"}) + Mix({"GetProcessId", "stay-1.0", kArrow, pid}) +
        Mix({"IsAppRunningByName", name, kArrow, "true"}) +
        Mix({"GetAppPath", "stay-1.0", kArrow, PathAnswer(path)}) +
        Mix({"GetAppPath", "churn-1.0", kArrow, PathAnswer("C:\\Apps\\churn.exe"), kNoPath}) +
        Mix({"GetTargetSpecifiers", kArrow, ListAnswer({"launcher-1.0", "stay-1.0"}),
             ListAnswer({"launcher-1.0", "stay-1.0", "churn-1.0"})}) +
        Mix({"LaunchApp", "launcher-1.0", "minimised", kNull, kArrow, "true"}) +
        Mix({"LaunchApp", "nothing-1.0", "shown", kNull, kArrow, "false"}) +
        Mix({"IsAppRunningEx", "OKP", kArrow, "true"}) + Mix({"GetProcessIdEx", "OKP", kArrow, pid}) +
        Mix({"IsAppInstalledEX", "OKP-1.0", kArrow, "true"}) + Mix({"IsAppInstalledEX", "churn-1.0", kArrow, "false"}) +
        Mix({"GetAppPathEx", "OKP", kArrow, PathAnswer(path)}) +
        Mix({"GetTargetSpecifiersEx", kArrow, ListAnswer({"OKP-1.0-en_US"})}) +
        Mix({"LaunchAppEx", "nothing", "shown", kNull, kArrow, "false"}) + Mix({"ReleaseAppPath", kNull}) +
        Mix({"ReleaseTargetSpecifiers", kNull, "2"}) + Mix({"ReleaseAppPathEx", kNull}) +
        Mix({"ReleaseTargetSpecifiersEx", kNull, "2"}) +
        Mix({"SetConfigEx", "OKM_LIB_DIR", catalogue.InstallerFolder(), kArrow, "1"}) +
        Mix({"GetConfig", kArrow, "0 \"\" \"\" same"}) + Mix({"SetConfig", "key", "value", kArrow, "0"}) +
        Mix({"ReleaseInstance"});
    // One round alone first: what the system sets up once per process stays.
    const std::string script =
        catalogue.Configure() + Step({"GetInstance", kArrow, "0 new"}) + mix +
        Step({"Churn", churn, catalogue.Manifest(Where::User, "churn.xml")}) +
        Step({"Stress", "1", "1", "60", kArrow, "done"}) + Step({"Checkpoint"}) +
        Step({"Stress", "16", "5", "120", kArrow, "done"}) + Step({"Checkpoint"}) + Step({"ReleaseInstance"});
    const scenario::Outcome outcome = catalogue.Run(script);
    scenario::ExpectEveryAnswer(outcome);
    ASSERT_EQ(outcome.looks.size(), 2u);
    EXPECT_EQ(outcome.looks[1].threads, outcome.looks[0].threads);
    EXPECT_EQ(outcome.looks[1].handles, outcome.looks[0].handles);
}

}  // namespace
