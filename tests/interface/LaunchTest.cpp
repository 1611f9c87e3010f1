// How the library starts an application: its window and its command line, as
// the launched program found them.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "HostCatalogue.h"
#include "Scenario.h"
#include "support/LaunchRecord.h"
#include "support/TestPaths.h"
#include "support/UTF8Text.h"
#include "support/VeskStandInCopy.h"

namespace {

using host::ProductsListText;
using scenario::kArrow;
using scenario::kNull;
using scenario::Step;
using tnfoundation::testing::LaunchRecord;
using tnfoundation::testing::WideToUTF8;

// Each row launches the probe from a fresh catalogue, then compares what the probe recorded about
// its own startup with the row's window state and command line.
TEST(LaunchTest, ShownOrMinimisedWithTheArgumentsAsGiven)
{
    const std::wstring probe = tnfoundation::testing::BesideTestProgram(L"programs\\launch_probe.exe");
    const struct {
        const char* operation;
        const char* specifier;
        const char* window;
        const char* arguments;
        DWORD show;
        // The quoted program path, then one space and the arguments unchanged, inner quotes
        // included: -a "b c" follows the path as it stands. Null arguments leave the quoted path
        // alone, with no trailing space.
        std::wstring commandLine;
    } cases[] = {
        {"LaunchApp", "launcher-1.0", "shown", kNull, SW_SHOW, L"\"" + probe + L"\""},
        {"LaunchApp", "launcher-1.0", "minimised", "-a \"b c\"", SW_SHOWMINNOACTIVE, L"\"" + probe + L"\" -a \"b c\""},
        {"LaunchAppEx", "LCH", "shown", "-x", SW_SHOW, L"\"" + probe + L"\" -x"},
        {"LaunchAppEx", "LCH", "minimised", kNull, SW_SHOWMINNOACTIVE, L"\"" + probe + L"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.window);
        scenario::Catalogue catalogue;
        // Both sources name the same probe in every case: LaunchApp rows use the database's
        // launcher-1.0, LaunchAppEx rows the product LCH.
        catalogue.WriteDatabase(
            tnfoundation::testing::VeskApp("{launcher}", "launcher", "launcher-1.0", WideToUTF8(probe)));
        catalogue.WriteProducts(ProductsListText({{"LCH", "1.0", WideToUTF8(probe)}}));
        // The probes that the host starts write here.
        const tnfoundation::testing::LaunchRecordFile recordFile(catalogue.Root().Child(L"launch.txt"));
        scenario::ExpectEveryAnswer(
            catalogue.Run(catalogue.Configure() + Step({"GetInstance", kArrow, "0 new"}) +
                          Step({c.operation, c.specifier, c.window, c.arguments, kArrow, "true"}) +
                          Step({"ReleaseInstance"})));
        LaunchRecord record;
        // The probe is a process of its own, so its record is awaited even after the host's run.
        // Without one there is nothing to compare, and the assertion ends the whole test, later
        // rows included.
        ASSERT_TRUE(recordFile.Await(&record));
        // Windows ignores the show value unless this flag is set, so it is checked first; the mask
        // lets other startup flags vary.
        EXPECT_EQ(record.startupFlags & STARTF_USESHOWWINDOW, static_cast<DWORD>(STARTF_USESHOWWINDOW));
        EXPECT_EQ(record.showWindow, c.show);
        EXPECT_EQ(record.commandLine, c.commandLine);
    }
}

}  // namespace
