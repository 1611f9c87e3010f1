// Configuring the library once per process, each case in a host of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostCatalogue.h"
#include "Scenario.h"
#include "support/VeskStandInCopy.h"

namespace {

using host::ProductsListText;
using scenario::Catalogue;
using scenario::kArrow;
using scenario::kNull;
using scenario::Step;

const char kDatabaseKey[] = "SORVIC_VESK_DIR";
// Keys are compared with their letter case: "okm_lib_dir" counts as unknown.
const char kInstallerKey[] = "OKM_LIB_DIR";

// The configuration-database library serves app-1.0; the installer library
// of the catalogue's folder OKA-1.0, that of a second folder OKB-1.0. None of
// them is on the search order, so an instance finds what the configuration
// that reached it names.
class ConfigurationTest : public ::testing::Test {
protected:
    // second_ is the folder that catalogue_ creates, so catalogue_ has to be declared first.
    ConfigurationTest() : second_(catalogue_.AddInstallerFolder("installer-b"))
    {
        catalogue_.WriteDatabase(tnfoundation::testing::VeskApp("{app}", "app", "app-1.0", "C:\\Apps\\app.exe"));
        catalogue_.WriteProducts(ProductsListText({{"OKA", "1.0", "C:\\Apps\\oka.exe"}}));
        catalogue_.WriteProducts(ProductsListText({{"OKB", "1.0", "C:\\Apps\\okb.exe"}}), "installer-b");
    }

    // SetConfigEx of the pairs, and the code it must answer.
    static std::string SetConfigEx(std::vector<std::string> fields, const std::string& code)
    {
        // The line is joined by hand because the number of fields varies. One pair gives the
        // operation, key, value, arrow and code, separated by tabs; no fields at all give the
        // array that holds just the NULL key.
        std::string line = "SetConfigEx";
        for (const std::string& field : fields)
            line += "\t" + field;
        return line + "\t" + kArrow + "\t" + code + "\n";
    }

    // What an instance finds: app-1.0, OKA-1.0, OKB-1.0.
    static std::string Finds(bool app, bool a, bool b)
    {
        const auto answer = [](bool found) { return found ? "true" : "false"; };
        // Each library knows one of the three names, so the three answers together tell which
        // libraries were loaded and from which folder. The "0 new" answer expects that no instance
        // exists yet, so a script can use this only when earlier ones have been released.
        return Step({"GetInstance", kArrow, "0 new"}) + Step({"IsAppInstalled", "app-1.0", kArrow, answer(app)}) +
               Step({"IsAppInstalledEX", "OKA-1.0", kArrow, answer(a)}) +
               Step({"IsAppInstalledEX", "OKB-1.0", kArrow, answer(b)}) + Step({"ReleaseInstance"});
    }

    Catalogue catalogue_;
    const std::string second_;
};

TEST_F(ConfigurationTest, OnceWithTheFirstValidArray)
{
    const std::string database = catalogue_.DatabaseFolder();
    const std::string first = catalogue_.InstallerFolder();
    // Code 0 means that this call configured the process, 1 that an earlier call already had, and
    // 3 that the array holds no usable pair. Invalid arrays answer 3 even after a success. Where a
    // valid database pair is followed by the installer key with NULL, the call answers 3; the next
    // call still gets 0, and app-1.0 is not found, which shows that the first pair was not kept
    // either.
    const struct {
        const char* what;
        std::string script;
        // Filled in the three cases that leave the installer library to be found by its bare name;
        // the second folder is then searched first, so OKB-1.0 is the one found.
        scenario::Variables variables;
    } cases[] = {
        {"no array, and an array of the NULL key alone, before and after the configuration",
         SetConfigEx({"(no array)"}, "3") + SetConfigEx({}, "3") + SetConfigEx({kDatabaseKey, database}, "0") +
             SetConfigEx({"(no array)"}, "3") + SetConfigEx({}, "3") + SetConfigEx({kInstallerKey, first}, "1") +
             Finds(true, false, false), {}},
        {"a second valid array changes nothing",
         SetConfigEx({kDatabaseKey, database}, "0") + SetConfigEx({kInstallerKey, first}, "1") +
             SetConfigEx({kDatabaseKey, database, kInstallerKey, first}, "1") + Finds(true, false, false), {}},
        {"an unknown key with a NULL value: no known key alone, skipped before a known pair",
         SetConfigEx({"OTHER_KEY", kNull}, "3") + SetConfigEx({"OTHER_KEY", kNull, kInstallerKey, first}, "0") +
             Finds(false, true, false), {}},
        {"a known key with a NULL value stores nothing, also behind a valid pair",
         SetConfigEx({kDatabaseKey, database, kInstallerKey, kNull}, "3") +
             SetConfigEx({kInstallerKey, first}, "0") + Finds(false, true, false), {}},
        {"a key given twice keeps the later value",
         SetConfigEx({kInstallerKey, first, kInstallerKey, second_}, "0") + Finds(false, false, true), {}},
        {"a key in another letter case is no known key",
         SetConfigEx({"okm_lib_dir", first}, "3") + SetConfigEx({"okm_lib_dir", first, kDatabaseKey, database}, "0") +
             Finds(true, false, false), {}},
        {"an empty value is stored, and the library loaded by its bare name",
         SetConfigEx({kInstallerKey, ""}, "0") + Finds(false, false, true),
         {scenario::SearchedFirst(second_)}},
        {"no configuration at all: bare names", Finds(false, false, true), {scenario::SearchedFirst(second_)}},
        {"no configuration, and the library planted in the current folder: PATH's serves",
         Step({"CurrentFolder", first}) + Finds(false, false, true), {scenario::SearchedFirst(second_)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is a run of its own, because a process that has been configured cannot be
        // configured again.
        scenario::ExpectEveryAnswer(catalogue_.Run(c.script, c.variables));
    }
}

TEST_F(ConfigurationTest, SixteenThreadsAtOnceOneSucceeds)
{
    std::vector<std::string> folders;
    // One line starts the whole race: the key once, then the sixteen folders, one for each thread.
    std::string race = "SetConfigExRace\t" + std::string(kInstallerKey);
    for (int i = 1; i <= 16; ++i) {
        const std::string name = "race-" + std::to_string(i);
        folders.push_back(catalogue_.AddInstallerFolder(name));
        // Every folder lists the same product RACE but with a path inside that folder, so the path
        // returned later tells whose configuration took effect.
        catalogue_.WriteProducts(ProductsListText({{"RACE", "1.0", folders.back() + "\\race.exe"}}), name);
        race += "\t" + folders.back();
    }
    // The instance serves what the one thread that succeeded configured.
    const std::string script = race + "\t" + kArrow + "\t0x1 1x15\n" + Step({"GetInstance", kArrow, "0 new"}) +
                               Step({"GetAppPathEx", "RACE", kArrow, scenario::PathAnswer("${winner}\\race.exe")}) +
                               Step({"ReleaseInstance"});
    // The answer "0x1 1x15" demands one code 0 and fifteen codes 1. The path must then lie in the
    // winner's folder, so a thread that was told 1 cannot have replaced the value.
    scenario::ExpectEveryAnswer(catalogue_.Run(script));
}

// GetConfig and SetConfig answer 0 whatever mix of NULL and real arguments they get, and the texts
// GetConfig gives back are empty.
TEST_F(ConfigurationTest, TheOtherTwoFunctionsTouchNothing)
{
    // SetConfig is given the second folder on purpose. The SetConfigEx after it must still answer
    // 0 and not 1, and the instance must find OKA-1.0 from the first folder and not OKB-1.0.
    const std::string script =
        Step({"GetConfig", kNull, kNull, kArrow, "0"}) + Step({"GetConfig", "out", "out", kArrow, "0 \"\" \"\" same"}) +
        Step({"GetConfig", "out", kNull, kArrow, "0 \"\""}) + Step({"GetConfig", kNull, "out", kArrow, "0 \"\""}) +
        Step({"SetConfig", kInstallerKey, second_, kArrow, "0"}) + Step({"SetConfig", kNull, kNull, kArrow, "0"}) +
        // Neither configured anything.
        SetConfigEx({kInstallerKey, catalogue_.InstallerFolder()}, "0") + Finds(false, true, false);
    scenario::ExpectEveryAnswer(catalogue_.Run(script));
}

}  // namespace
