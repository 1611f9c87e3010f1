// Paths and lists handed to the host: exact copies that live on their own and
// go back through the release operations, from any instance and any thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostCatalogue.h"
#include "Scenario.h"
#include "support/VeskStandInCopy.h"

namespace {

using host::ProductFields;
using host::ProductsListText;
using scenario::Catalogue;
using scenario::kArrow;
using scenario::kNoList;
using scenario::kNoPath;
using scenario::ListAnswer;
using scenario::ListText;
using scenario::PathAnswer;
using scenario::Step;
using tnfoundation::testing::VeskApp;

// Blanks and letters outside ASCII, in UTF-8; the installed-products list
// keeps ASCII only, since its texts are narrowed to their low bytes.
const char kSpacedPath[] = "C:\\Program Files\\\xC3\x84rger & Co\\\xE4\xB8\xAD app.exe";
const char kProductPath[] = "C:\\Program Files (x86)\\Some Vendor\\app.exe";

// The configuration database holds one application twice and one without a
// name, whose specifier string is empty.
class CopyOutTest : public ::testing::Test {
protected:
    CopyOutTest()
    {
        catalogue_.WriteDatabase(VeskApp("{spaced}", "spaced", "spaced-2.0", kSpacedPath) +
                                 VeskApp("{twice}", "twice", "twice-1.0", "C:\\Apps\\first.exe") +
                                 VeskApp("{again}", "again", "twice-1.0", "C:\\Apps\\second.exe") +
                                 VeskApp("{nameless}", "nameless", "", "C:\\Apps\\nameless.exe"));
        catalogue_.WriteProducts(ProductsListText({{"SPC", "3.1", kProductPath}, {"SPC", "3.1", kProductPath},
                                                   {"OTH", "1.0", "C:\\Apps\\other.exe"}}));
    }

    scenario::Outcome Run(const std::string& steps)
    {
        return catalogue_.Run(catalogue_.Configure() + Step({"GetInstance", kArrow, "0 new"}) + steps);
    }

    Catalogue catalogue_;
};

const std::vector<std::string> kSpecifiers = {"spaced-2.0", "twice-1.0", "twice-1.0", ""};
const std::vector<std::string> kProducts = {"SPC-3.1-en_US", "SPC-3.1-en_US", "OTH-1.0-en_US"};

TEST_F(CopyOutTest, ExactPathsAndEveryRecordInTheLists)
{
    const std::string steps = Step({"GetAppPath", "spaced-2.0", kArrow, PathAnswer(kSpacedPath)}) +
                              // The first of equal records.
                              Step({"GetAppPath", "twice-1.0", kArrow, PathAnswer("C:\\Apps\\first.exe")}) +
                              Step({"GetTargetSpecifiers", kArrow, ListAnswer(kSpecifiers)}) +
                              Step({"GetAppPathEx", "SPC-3.1", kArrow, PathAnswer(kProductPath)}) +
                              Step({"GetTargetSpecifiersEx", kArrow, ListAnswer(kProducts)}) +
                              Step({"GetAppPath", "missing", kArrow, kNoPath}) +
                              Step({"GetAppPathEx", "missing", kArrow, kNoPath}) + Step({"ReleaseInstance"});
    scenario::ExpectEveryAnswer(Run(steps));
}

TEST_F(CopyOutTest, ResultsOutliveTheInstanceAndGoBackThroughAnotherOnAnyThread)
{
    // As GetAppPath and GetTargetSpecifiers answered them.
    const std::string kept = "\"" + std::string(kSpacedPath) + "\" " + ListText(kSpecifiers);
    const std::string keptProducts = "\"" + std::string(kProductPath) + "\" " + ListText(kProducts);
    const std::string steps =
        Step({"GetAppPath", "spaced-2.0", "keep", kArrow, PathAnswer(kSpacedPath)}) +
        Step({"GetTargetSpecifiers", "keep", kArrow, ListAnswer(kSpecifiers)}) + Step({"ReleaseInstance"}) +
        // Whatever the instance freed is overwritten now.
        Step({"ScrubHeap"}) + Step({"Kept", kArrow, kept}) + Step({"GetInstance", kArrow, "0 new", "0 same"}) +
        Step({"ReleaseKept"}) + Step({"GetAppPathEx", "SPC", "keep", kArrow, PathAnswer(kProductPath)}) +
        Step({"GetTargetSpecifiersEx", "keep", kArrow, ListAnswer(kProducts)}) + Step({"Kept", kArrow, keptProducts}) +
        Step({"ReleaseKept", "thread"}) + Step({"ReleaseInstance"});
    scenario::ExpectEveryAnswer(Run(steps));
}

// The list with every element on a line of its own, ended by CR LF, as some
// writers lay it out.
std::string ElementALine(std::string list)
{
    const std::string between = ">\r\n<";
    for (size_t at = list.find("><"); at != std::string::npos; at = list.find("><", at + between.size()))
        list.replace(at, 2, between);
    return list;
}

// Lists taken and given back over and over leave the host's heap as it was,
// but for what is set up once: the stand-ins' bounded records of their calls
// (some 4 KiB) and the worker's connection to WMI (some 100 KB, taken at a
// time of its own, which the step's later windows leave behind). A release
// that kept the texts would leave about 1 KiB behind per round here: near
// 1 MiB over the rounds, some sixty times the margin.
TEST(CopyOutReleaseTest, ListsTakenAndReleasedOverAndOverLeaveTheHeapAsItWas)
{
    std::string applications;
    std::vector<ProductFields> products;
    std::vector<std::string> specifiers;
    std::vector<std::string> productSpecifiers;
    for (int i = 0; i < 32; ++i) {
        const std::string number = std::to_string(i);
        specifiers.push_back("releasedlistapplication" + number + "-1.0");
        applications += VeskApp("{app" + number + "}", "app" + number, specifiers.back(), "C:\\Apps\\app.exe");
        products.push_back({"RELEASEDLISTPRODUCT" + number, "1.0", "C:\\Apps\\product.exe"});
        productSpecifiers.push_back("RELEASEDLISTPRODUCT" + number + "-1.0-en_US");
    }
    // The list in two layouts; and the figures from right after the instance
    // is taken, while its worker may still be connecting.
    const struct {
        const char* layout;
        std::string list;
        bool listsFirst;
    } cases[] = {
        {"a product a line", ProductsListText(products), true},
        {"an element a line", ElementALine(ProductsListText(products)), true},
        {"a product a line, at once", ProductsListText(products), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const Catalogue catalogue;
        catalogue.WriteDatabase(applications);
        catalogue.WriteProducts(c.list);
        const std::string rounds = "1000";
        const std::string margin = "16384";
        const std::string firstLists = Step({"GetTargetSpecifiers", kArrow, ListAnswer(specifiers)}) +
                                       Step({"GetTargetSpecifiersEx", kArrow, ListAnswer(productSpecifiers)});
        const std::string script = catalogue.Configure() + Step({"GetInstance", kArrow, "0 new"}) +
                                   (c.listsFirst ? firstLists : std::string()) +
                                   Step({"HeapSteady", rounds, margin, "GetTargetSpecifiers", kArrow, "steady"}) +
                                   Step({"HeapSteady", rounds, margin, "GetTargetSpecifiersEx", kArrow, "steady"}) +
                                   Step({"ReleaseInstance"});
        scenario::ExpectEveryAnswer(catalogue.Run(script));
    }
}

TEST(CopyOutWithoutRecordsTest, NothingKnownGivesNoList)
{
    const Catalogue catalogue;
    const std::string script = Step({"GetInstance", kArrow, "0 new"}) +
                               Step({"GetTargetSpecifiers", kArrow, kNoList}) +
                               Step({"GetTargetSpecifiersEx", kArrow, kNoList}) +
                               Step({"GetAppPath", "app", kArrow, kNoPath}) +
                               Step({"IsAppInstalled", "app", kArrow, "false"}) +
                               Step({"GetProcessId", "app", kArrow, "0"}) +
                               Step({"LaunchApp", "app", "shown", "-x", kArrow, "false"}) + Step({"ReleaseInstance"});
    scenario::ExpectEveryAnswer(catalogue.Run(script));
}

}  // namespace
