// Every operation given a NULL where it permits none, and texts that are not
// UTF-8: each answers its failure, writes nothing, and the next call works.
#include <gtest/gtest.h>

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
using scenario::kNull;
using scenario::PathAnswer;
using scenario::Step;
using scenario::Where;
using tnfoundation::testing::WideToUTF8;

// A path whose bytes are not UTF-8.
const char kNotUTF8Path[] = "C:\\Apps\\\xff\xfe.exe";

// A running probe that app-1.0 and the product PRB name, a program to
// launch, and applications whose paths are not UTF-8: bad-1.0 from a
// manifest, BAD from the installed products (whose texts are narrowed to
// their low bytes, so U+00FF becomes the byte FF).
class ArgumentsTest : public ::testing::Test {
protected:
    // path_ and name_ are taken from probe_, so probe_ has to be declared before them.
    ArgumentsTest() : path_(WideToUTF8(probe_.Path())), name_(WideToUTF8(probe_.FileName()))
    {
        const std::string launcher =
            WideToUTF8(tnfoundation::testing::BesideTestProgram(L"programs\\launch_probe.exe"));
        // Each specifier has one source: launcher-1.0 the database, app-1.0 the common manifests,
        // bad-1.0 the user's manifests.
        catalogue_.WriteDatabase(tnfoundation::testing::VeskApp("{launcher}", "launcher", "launcher-1.0", launcher));
        catalogue_.WriteManifest(Where::Common, "app.xml", ManifestText({"app", "1.0", path_}));
        catalogue_.WriteManifest(Where::User, "bad.xml", ManifestText({"bad", "1.0", kNotUTF8Path}));
        // PRB gets the same path as app-1.0, so the plain and the Ex operations can both be
        // checked against the one running probe.
        catalogue_.WriteProducts(
            ProductsListText({{"PRB", "1.0", path_}, {"BAD", "1.0", "C:\\Apps\\\xc3\xbf.exe"}}));
    }

    // The steps' script between configuring and giving the instance back.
    scenario::Outcome Run(const std::string& steps)
    {
        // The closing ReleaseInstance gives back only the instance taken here. Steps that take
        // another must release it themselves, as the GetInstance case does.
        return catalogue_.Run(catalogue_.Configure() + Step({"GetInstance", kArrow, "0 new"}) + steps +
                              Step({"ReleaseInstance"}));
    }

    // Held for the whole test, since the answers about running programs and process ids need the
    // probe alive.
    const tnfoundation::testing::ProbeProcess probe_;
    const std::string path_;
    const std::string name_;
    Catalogue catalogue_;
};

// A call that must fail, and one of the same operation that must then work.
struct Case {
    // Steps as script text, each carrying the answer expected of it where it has one.
    std::string failing;
    // Runs right after the failing call in the same host, so that harm done by the failure shows
    // here. After a release operation or LaunchAppEx, a query by another operation takes this
    // place.
    std::string working;
};

TEST_F(ArgumentsTest, NullWherePermittedNoneAnswersFailureAndWritesNothing)
{
    // The id comes from the probe and not from the library, so the process id answers are compared
    // with an independent value.
    const std::string pid = std::to_string(probe_.ReportedId());
    // The expected order is the database's entry, then the common manifest's, then the user's.
    const std::string list = scenario::ListAnswer({"launcher-1.0", "app-1.0", "bad-1.0"});
    // The products are written without a language and are still listed with one: PRB with version
    // 1.0 becomes PRB-1.0-en_US.
    const std::string products = scenario::ListAnswer({"PRB-1.0-en_US", "BAD-1.0-en_US"});
    // Operations with two pointers get a case for each pointer being NULL, and the list operations
    // one more for both. The "(untouched)" answers expect the output that was supplied to keep its
    // earlier content. NULL is permitted as LaunchApp's argument text, so the working launch
    // passes it and expects true. The working GetInstance answers "0 same", which is a second hold
    // on the instance, and is paired with its own release.
    const Case cases[] = {
        {Step({"LaunchApp", kNull, "shown", "-x", kArrow, "false"}),
         Step({"LaunchApp", "launcher-1.0", "minimised", kNull, kArrow, "true"})},
        {Step({"IsAppInstalled", kNull, kArrow, "false"}), Step({"IsAppInstalled", "app-1.0", kArrow, "true"})},
        {Step({"IsAppRunning", kNull, kArrow, "false"}), Step({"IsAppRunning", "app-1.0", kArrow, "true"})},
        {Step({"IsAppRunningByName", kNull, kArrow, "false"}), Step({"IsAppRunningByName", name_, kArrow, "true"})},
        {Step({"GetAppPath", kNull, "out", kArrow, "false (untouched)"}),
         Step({"GetAppPath", "app-1.0", kArrow, PathAnswer(path_)})},
        {Step({"GetAppPath", "app-1.0", kNull, kArrow, "false"}),
         Step({"GetAppPath", "app-1.0", kArrow, PathAnswer(path_)})},
        {Step({"ReleaseAppPath", kNull}), Step({"GetAppPath", "app-1.0", kArrow, PathAnswer(path_)})},
        {Step({"GetTargetSpecifiers", kNull, "out", kArrow, "false (untouched)"}),
         Step({"GetTargetSpecifiers", kArrow, list})},
        {Step({"GetTargetSpecifiers", "out", kNull, kArrow, "false (untouched)"}),
         Step({"GetTargetSpecifiers", kArrow, list})},
        {Step({"GetTargetSpecifiers", kNull, kNull, kArrow, "false"}), Step({"GetTargetSpecifiers", kArrow, list})},
        {Step({"ReleaseTargetSpecifiers", kNull, "5"}), Step({"GetTargetSpecifiers", kArrow, list})},
        {Step({"GetProcessId", kNull, kArrow, "0"}), Step({"GetProcessId", "app-1.0", kArrow, pid})},
        {Step({"LaunchAppEx", kNull, "minimised", kNull, kArrow, "false"}),
         Step({"IsAppRunningEx", "PRB", kArrow, "true"})},
        {Step({"IsAppRunningEx", kNull, kArrow, "false"}), Step({"IsAppRunningEx", "PRB", kArrow, "true"})},
        {Step({"GetProcessIdEx", kNull, kArrow, "0"}), Step({"GetProcessIdEx", "PRB", kArrow, pid})},
        {Step({"IsAppInstalledEX", kNull, kArrow, "false"}), Step({"IsAppInstalledEX", "PRB", kArrow, "true"})},
        {Step({"GetAppPathEx", kNull, "out", kArrow, "false (untouched)"}),
         Step({"GetAppPathEx", "PRB", kArrow, PathAnswer(path_)})},
        {Step({"GetAppPathEx", "PRB", kNull, kArrow, "false"}),
         Step({"GetAppPathEx", "PRB", kArrow, PathAnswer(path_)})},
        {Step({"ReleaseAppPathEx", kNull}), Step({"GetAppPathEx", "PRB", kArrow, PathAnswer(path_)})},
        {Step({"GetTargetSpecifiersEx", kNull, "out", kArrow, "false (untouched)"}),
         Step({"GetTargetSpecifiersEx", kArrow, products})},
        {Step({"GetTargetSpecifiersEx", "out", kNull, kArrow, "false (untouched)"}),
         Step({"GetTargetSpecifiersEx", kArrow, products})},
        {Step({"GetTargetSpecifiersEx", kNull, kNull, kArrow, "false"}),
         Step({"GetTargetSpecifiersEx", kArrow, products})},
        {Step({"ReleaseTargetSpecifiersEx", kNull, "5"}), Step({"GetTargetSpecifiersEx", kArrow, products})},
        {Step({"GetInstance", kNull, kArrow, "3"}),
         Step({"GetInstance", kArrow, "0 same"}) + Step({"ReleaseInstance"})},
        // Configured already, and still the NULL array's answer.
        {Step({"SetConfigEx", "(no array)", kArrow, "3"}),
         Step({"SetConfigEx", "OKM_LIB_DIR", catalogue_.InstallerFolder(), kArrow, "1"})},
    };
    // All pairs go into one script and share one instance, so a later pair can also reveal harm
    // done by an earlier one.
    std::string steps;
    for (const Case& c : cases)
        steps += c.failing + c.working;
    scenario::ExpectEveryAnswer(Run(steps));
}

// Separates two outcomes for such texts: operations that must convert the path fail, while those
// that only look up a record or copy its path still succeed for bad-1.0.
TEST_F(ArgumentsTest, TextsThatAreNotUTF8AnswerFailure)
{
    const std::string pid = std::to_string(probe_.ReportedId());
    // The bytes FF and FE never occur in UTF-8. The second name is malformed in another way: three
    // good characters, then C3, which opens a two-byte sequence that is never completed. For
    // bad-1.0 the record is found but its path cannot be converted, so it counts as not running,
    // has process id 0 and is not launched. IsAppInstalled still answers true for it, and
    // GetAppPath returns the same bytes that the manifest was given.
    const Case cases[] = {
        // Names and paths that the process lookups cannot convert.
        {Step({"IsAppRunningByName", "\xff\xfe.exe", kArrow, "false"}),
         Step({"IsAppRunningByName", name_, kArrow, "true"})},
        {Step({"IsAppRunningByName", name_.substr(0, 3) + "\xc3", kArrow, "false"}),
         Step({"IsAppRunningByName", name_, kArrow, "true"})},
        {Step({"IsAppRunning", "bad-1.0", kArrow, "false"}), Step({"IsAppRunning", "app-1.0", kArrow, "true"})},
        {Step({"GetProcessId", "bad-1.0", kArrow, "0"}), Step({"GetProcessId", "app-1.0", kArrow, pid})},
        {Step({"IsAppRunningEx", "BAD", kArrow, "false"}), Step({"IsAppRunningEx", "PRB", kArrow, "true"})},
        {Step({"GetProcessIdEx", "BAD", kArrow, "0"}), Step({"GetProcessIdEx", "PRB", kArrow, pid})},
        {Step({"LaunchApp", "bad-1.0", "shown", kNull, kArrow, "false"}),
         Step({"LaunchApp", "launcher-1.0", "minimised", kNull, kArrow, "true"})},
        // Specifiers that match nothing; the paths themselves come back as they stand.
        {Step({"IsAppInstalled", "\xff-1.0", kArrow, "false"}), Step({"IsAppInstalled", "bad-1.0", kArrow, "true"})},
        {Step({"GetAppPath", "app\xc3-1.0", kArrow, scenario::kNoPath}),
         Step({"GetAppPath", "bad-1.0", kArrow, PathAnswer(kNotUTF8Path)})},
        {Step({"IsAppRunning", "\xff", kArrow, "false"}), Step({"IsAppRunning", "app-1.0", kArrow, "true"})},
    };
    std::string steps;
    for (const Case& c : cases)
        steps += c.failing + c.working;
    // One host runs every pair, so a malformed text must not spoil the lookups that follow it.
    scenario::ExpectEveryAnswer(Run(steps));
}

}  // namespace
