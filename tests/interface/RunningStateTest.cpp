// A helper launched through the library, found while it runs and gone after
// it exits. The entry interface_tests_without_wmi runs these again where WMI
// refuses every connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "HostCatalogue.h"
#include "Scenario.h"
#include "support/ProbeProcess.h"
#include "support/UTF8Text.h"

namespace {

using host::ManifestText;
using host::ProductsListText;
using scenario::Catalogue;
using scenario::kArrow;
using scenario::Step;
using scenario::Where;
using tnfoundation::testing::ProbeCopy;
using tnfoundation::testing::WideToUTF8;

std::string UpperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Whether the probe runs, as each lookup sees it: by the path of probe-1.0,
// by that of shout-1.0 (the same path in capitals), by its file name as it
// stands and in capitals, and through the installed product PRB.
std::string Lookups(const std::string& name, bool running)
{
    const char* answer = running ? "true" : "false";
    const char* id = running ? "${probe}" : "0";
    return Step({"IsAppRunning", "probe-1.0", kArrow, answer}) + Step({"GetProcessId", "probe-1.0", kArrow, id}) +
           Step({"IsAppRunning", "shout-1.0", kArrow, answer}) + Step({"GetProcessId", "shout-1.0", kArrow, id}) +
           Step({"IsAppRunningByName", name, kArrow, answer}) +
           Step({"IsAppRunningByName", UpperCase(name), kArrow, "false"}) +
           Step({"IsAppRunningEx", "PRB", kArrow, answer}) + Step({"GetProcessIdEx", "PRB", kArrow, id});
}

TEST(RunningStateTest, ALaunchedHelperIsFoundUntilItExits)
{
    const struct {
        const char* operation;
        const char* specifier;
        const char* window;
        ProbeCopy::Access access;
    } cases[] = {
        {"LaunchApp", "probe-1.0", "shown", ProbeCopy::Access::Default},
        {"LaunchApp", "probe-1.0", "minimised", ProbeCopy::Access::Default},
        {"LaunchAppEx", "PRB", "shown", ProbeCopy::Access::Default},
        {"LaunchAppEx", "PRB", "minimised", ProbeCopy::Access::Default},
        // Its DACL grants limited queries alone, as other users' processes do.
        {"LaunchApp", "probe-1.0", "shown", ProbeCopy::Access::Restricted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.window +
                     (c.access == ProbeCopy::Access::Restricted ? ", restricted" : ""));
        const ProbeCopy probe(c.access);
        const std::string path = WideToUTF8(probe.Path());
        const std::string name = WideToUTF8(probe.FileName());
        Catalogue catalogue;
        catalogue.WriteManifest(Where::Common, "probe.xml", ManifestText({"probe", "1.0", path}));
        catalogue.WriteManifest(Where::User, "shout.xml", ManifestText({"shout", "1.0", UpperCase(path)}));
        catalogue.WriteProducts(ProductsListText({{"PRB", "1.0", path}}));
        const std::string script =
            catalogue.Configure() + Step({"GetInstance", kArrow, "0 new"}) + Lookups(name, false) +
            Step({c.operation, c.specifier, c.window, WideToUTF8(probe.Arguments()), kArrow, "true"}) +
            Step({"AwaitEvent", WideToUTF8(probe.ReadyEvent())}) +
            // The id the probe wrote, as it sees itself.
            Step({"Store", "probe", WideToUTF8(probe.IdFile())}) + Lookups(name, true) +
            // A new instance finds it too, while its worker is still connecting.
            Step({"ReleaseInstance"}) + Step({"GetInstance", kArrow, "0 new", "0 same"}) + Lookups(name, true) +
            Step({"SignalEvent", WideToUTF8(probe.ExitEvent())}) + Step({"AwaitExit", "${probe}"}) +
            Lookups(name, false) + Step({"ReleaseInstance"});
        scenario::ExpectEveryAnswer(catalogue.Run(script));
    }
}

TEST(RunningStateTest, FoundRightAfterAnInstanceIsTaken)
{
    // Its worker is still connecting, the first of the process longest.
    const tnfoundation::testing::ProbeProcess probe;
    const std::string path = WideToUTF8(probe.Path());
    Catalogue catalogue;
    catalogue.WriteManifest(Where::Common, "probe.xml", ManifestText({"probe", "1.0", path}));
    const std::string pid = std::to_string(probe.ReportedId());
    // Then each lookup the first of a new instance, right after it was taken.
    const std::string script =
        catalogue.Configure() + Step({"GetInstance", kArrow, "0 new"}) +
        Step({"GetProcessId", "probe-1.0", kArrow, pid}) + Step({"ReleaseInstance"}) +
        Step({"Cycles", "20", pid, "GetProcessId", "probe-1.0", kArrow, "20"}) +
        Step({"Cycles", "20", "true", "IsAppRunningByName", WideToUTF8(probe.FileName()), kArrow, "20"});
    scenario::ExpectEveryAnswer(catalogue.Run(script));
}

// Run by the entry interface_tests_without_wmi alone: its premise.
TEST(WithoutWMITest, TheProviderCannotBeLoaded)
{
    const Catalogue catalogue;
    scenario::ExpectEveryAnswer(catalogue.Run(Step({"LoadsLibrary", "wbemprox.dll", kArrow, "false"})));
}

}  // namespace
