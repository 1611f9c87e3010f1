/*
 * Measures one catalogue size in this process, timing each library operation beside a floor, the
 * bare calls, copies and parses that stand for its unavoidable work. RunChild lays out the
 * catalogue, points the environment and the configuration at it, and then asks for the controller.
 * Measure checks the answers, builds the plans, times them in order with a printed row each, and
 * checks again. The plans share the running probe, the config-time and the products variants, so
 * their order matters. Wrong answers do not stop the rows but make the exit code 1.
 */
#include "BenchChild.h"

#include <TarnelControl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchCatalogue.h"
#include "BenchFloors.h"
#include "BenchProbe.h"
#include "BenchProcessWalk.h"
#include "BenchRow.h"
#include "HostCatalogue.h"

using sorvic::tarnel::api5::IConfigAttribute;
using sorvic::tarnel::api5::ITarnelController;

namespace bench {

namespace {

// An operation and its floor, each a call to time.
struct Plan
{
    const char* operation;
    const char* floor;
    // In each Work the first callable is the call itself; the second, where one is given, changes
    // a file or waits for launched copies to go.
    Work operationWork;
    Work floorWork;
    // Whether it looks the probe up; these rows come first.
    bool findsProbe;
};

// Counts the answers that were not the expected ones, each reported on the
// error stream; the rows are measured all the same.
class Checks
{
public:
    void Expect(bool answer, const std::string& what)
    {
        if (answer)
            return;
        std::fprintf(stderr, "tarnel_bench: unexpected answer: %s\n", what.c_str());
        ++failures_;
    }
    int Failures() const { return failures_; }

private:
    int failures_ = 0;
};

// The list is given back within the call, so a row covers both halves of what a host does, each
// getter paired with its own release. count starts at 0, so a getter that leaves it alone shows up
// as a wrong count in the checks.
size_t ListCount(ITarnelController& controller, bool ex)
{
    char** list = nullptr;
    size_t count = 0;
    if (ex) {
        controller.GetTargetSpecifiersEx(&list, &count);
        controller.ReleaseTargetSpecifiersEx(list, count);
    } else {
        controller.GetTargetSpecifiers(&list, &count);
        controller.ReleaseTargetSpecifiers(list, count);
    }
    return count;
}

// The path as a host takes it: asked for, then given back.
void PathOf(ITarnelController& controller, const char* specifier, bool ex)
{
    char* path = nullptr;
    if (ex) {
        controller.GetAppPathEx(specifier, &path);
        controller.ReleaseAppPathEx(path);
    } else {
        controller.GetAppPath(specifier, &path);
        controller.ReleaseAppPath(path);
    }
}

std::wstring FileNameOf(const std::wstring& path)
{
    // Without a backslash rfind gives npos, and npos + 1 wraps to 0, so the whole text is
    // returned.
    return path.substr(path.rfind(L'\\') + 1);
}

// Returns the number of wrong answers. The checks around the rows run whatever only selects, and
// the first ones make the library load its data before anything is timed.
int Measure(ITarnelController& controller, Catalogue& catalogue, const Timing& timing, const std::string& only)
{
    Checks checks;
    const char* probe = Catalogue::ProbeSpecifier();
    const char* product = Catalogue::ProbeProduct();
    const std::wstring probePath = catalogue.ProbeProgram();
    const std::wstring probeName = FileNameOf(probePath);
    const std::string probeFile = host::ToUTF8(probeName);
    const std::wstring launchedName = FileNameOf(catalogue.LaunchedProgram());

    // The first operation reads the database and the manifests; from then on
    // the stand-in is left a file of the times alone.
    checks.Expect(controller.IsAppInstalled(probe), "IsAppInstalled of the probe");
    // The same 10 that the catalogue was laid out with, so swapping the full file for the times
    // alone does not look like a change. Another number would announce a new database, and the
    // file has no records in it.
    uint32_t configTime = 10;
    checks.Expect(catalogue.WriteTimesOnly(configTime), "data file of the times");
    // The probe runs for the lookup rows, which come first, and no longer.
    std::unique_ptr<RunningProbe> running(new RunningProbe(probePath, catalogue.ProbeProgram() + L".id"));
    const DWORD probeId = running->Id();
    checks.Expect(probeId != 0, "the probe started");
    // Acts once: later calls find the pointer empty and return. Before the probe goes, both
    // lookups must still give its id, which shows that the rows just timed had a process to find.
    const auto endProbe = [&] {
        if (!running)
            return;
        checks.Expect(controller.GetProcessId(probe) == probeId && controller.GetProcessIdEx(product) == probeId,
                      "the probe found after the lookup rows");
        running.reset();
    };
    Floors floors(catalogue);
    checks.Expect(floors.Ready(), "the stand-ins' entry points");
    checks.Expect(controller.IsAppRunningByName(probeFile.c_str()), "IsAppRunningByName of the probe");
    checks.Expect(controller.GetProcessId(probe) == probeId, "GetProcessId of the probe");
    checks.Expect(controller.GetProcessIdEx(product) == probeId, "GetProcessIdEx of the probe");
    checks.Expect(Floors::WalkComparingImagePaths(probePath) == probeId, "the bare walk finds the probe");
    // With 100 records this expects 202, made up of two program records, 100 applications and 100
    // manifests; the products check below expects 102.
    checks.Expect(ListCount(controller, false) == catalogue.SourceRecords().size(), "GetTargetSpecifiers count");
    checks.Expect(ListCount(controller, true) == catalogue.ProductRecords().size(), "GetTargetSpecifiersEx count");
    // Counts manifests alone, hence Records() and not the size of a record list.
    checks.Expect(floors.ReadAndParseManifests() == static_cast<size_t>(catalogue.Records()), "manifests parsed raw");

    // The floors of the lookups: what resolving a specifier cannot avoid in
    // each source, then the walk.
    const auto lookup = [&] {
        floors.ChangeTests();
        floors.CopyRecords();
    };
    const auto lookupThenWalk = [&] {
        lookup();
        Floors::WalkComparingImagePaths(probePath);
    };
    const auto fetchThenWalk = [&] {
        floors.FetchAndCompare();
        Floors::WalkComparingImagePaths(probePath);
    };
    static const char kLookupFloor[] = "change tests' calls; one record copy; walk, open and image-path query each";
    static const char kFetchFloor[] = "products fetch, one comparison; walk, open and image-path query each";
    // A reload's operation and its floor each meet a file just rewritten and
    // a stand-in that has just read it, as a library's data are fresh after
    // a change: the floor repeated over an unchanged file would run in
    // caches that the operation never finds warm. Each products list
    // written differs from the file before it, and the operation's also
    // from the list the library parsed last, so that it always finds a
    // change.
    int productsInFile = 0;
    // Both start at 0, the variant that the catalogue was laid out with and that the checks above
    // were answered from.
    int productsParsed = 0;
    // At most two variants are ruled out, so the loop ends at 2 or before. From 0 in both, a write
    // for the library picks 1, a write for the floor then picks 0, and the next one for the
    // library must avoid 0 and 1 and picks 2.
    const auto rewriteProducts = [&](bool forLibrary) {
        int next = 0;
        while (next == productsInFile || (forLibrary && next == productsParsed))
            ++next;
        catalogue.WriteProducts(productsInFile = next);
        if (forLibrary)
            productsParsed = next;
        floors.SettleStandIns();
    };
    const auto rewriteDatabase = [&] {
        catalogue.WriteDatabase(++configTime);
        floors.SettleStandIns();
    };
    // The rows that find the probe must stand first: the loop below ends it at the first row
    // without findsProbe and does not start it again. The lambdas refer to locals of this
    // function, so the plans must not outlive it.
    std::vector<Plan> plans = {
        {"IsAppRunningByName", "snapshot walk comparing names",
         {[&] { controller.IsAppRunningByName(probeFile.c_str()); }, {}},
         {[&] { FirstProcessNamed(probeName); }, {}},
         true},
        {"IsAppRunning", kLookupFloor,
         {[&] { controller.IsAppRunning(probe); }, {}},
         {[&] { lookupThenWalk(); }, {}},
         true},
        {"GetProcessId", kLookupFloor,
         {[&] { controller.GetProcessId(probe); }, {}},
         {[&] { lookupThenWalk(); }, {}},
         true},
        {"IsAppRunningEx", kFetchFloor,
         {[&] { controller.IsAppRunningEx(product); }, {}},
         {[&] { fetchThenWalk(); }, {}},
         true},
        {"GetProcessIdEx", kFetchFloor,
         {[&] { controller.GetProcessIdEx(product); }, {}},
         {[&] { fetchThenWalk(); }, {}},
         true},
        {"IsAppInstalled", "change tests' calls; one record copy",
         {[&] { controller.IsAppInstalled(probe); }, {}},
         {[&] { lookup(); }, {}},
         false},
        {"GetAppPath", "change tests' calls; one record copy",
         {[&] { PathOf(controller, probe, false); }, {}},
         {[&] { lookup(); }, {}},
         false},
        {"IsAppInstalledEX", "products fetch, one comparison",
         {[&] { controller.IsAppInstalledEX(product); }, {}},
         {[&] { floors.FetchAndCompare(); }, {}},
         false},
        {"GetAppPathEx", "products fetch, one comparison",
         {[&] { PathOf(controller, product, true); }, {}},
         {[&] { floors.FetchAndCompare(); }, {}},
         false},
        {"GetTargetSpecifiers", "change tests' calls; one copy of the records; same strings built, host copies",
         {[&] { ListCount(controller, false); }, {}},
         {[&] {
              floors.ChangeTests();
              // The connector hands the core a new copy of all the records.
              Floors::BuildAndCopyStrings(std::vector<PlainRecord>(catalogue.SourceRecords()));
          }, {}},
         false},
        {"GetTargetSpecifiersEx",
         "products fetch, one comparison; one copy of the records; same strings built, host copies",
         {[&] { ListCount(controller, true); }, {}},
         {[&] {
              floors.FetchAndCompare();
              // The temporary vector is deliberate: its copy is part of the work the floor stands
              // for.
              Floors::BuildAndCopyStrings(std::vector<PlainRecord>(catalogue.ProductRecords()));
          }, {}},
         false},
        {"LaunchApp", "change tests' calls; CreateProcessW of the program",
         {[&] { controller.LaunchApp(Catalogue::LaunchSpecifier(), false, ""); },
          [&] { WaitUntilGone(launchedName); }},
         {[&] {
              floors.ChangeTests();
              // The same program file that the launch record names, so both sides start the same
              // thing. Waiting for it by name keeps the process of one launch from running on into
              // another.
              Floors::StartProgram(catalogue.LaunchedProgram());
          }, [&] { WaitUntilGone(launchedName); }},
         false},
        {"LaunchAppEx", "products fetch, one comparison; CreateProcessW of the program",
         {[&] { controller.LaunchAppEx(Catalogue::LaunchProduct(), false, ""); },
          [&] { WaitUntilGone(launchedName); }},
         {[&] {
              floors.FetchAndCompare();
              Floors::StartProgram(catalogue.LaunchedProgram());
          }, [&] { WaitUntilGone(launchedName); }},
         false},
        {"IsAppInstalled, manifests changed", "change tests' calls; list, read and parse each manifest; one record copy",
         {[&] { controller.IsAppInstalled(probe); }, [&] { catalogue.TouchCommonSpecifiers(); }},
         {[&] {
              // This floor has no second step: it calls for the manifests to be read each time,
              // while the operation needs the folder's time moved before it reads them again.
              floors.ChangeTests();
              floors.ReadAndParseManifests();
              floors.CopyRecords();
          }, {}},
         false},
        {"IsAppInstalledEX, products changed", "products fetch, one comparison; one parse of the list",
         {[&] { controller.IsAppInstalledEX(product); }, [&] { rewriteProducts(true); }},
         {[&] {
              floors.FetchAndCompare();
              floors.ParseProducts();
          }, [&] { rewriteProducts(false); }},
         false},
        {"IsAppInstalled, database changed",
         "change tests' calls; library calls of a full read; manifest records appended again, each tested for an equivalent; one record copy",
         {[&] { controller.IsAppInstalled(probe); }, [&] { rewriteDatabase(); }},
         {[&] {
              floors.ChangeTests();
              floors.ReadDatabase();
              // A newly read database means a new list of records, so the manifests have to be
              // merged into it again although none of them changed.
              floors.AppendManifestsAgain();
              floors.CopyRecords();
          }, [&] { rewriteDatabase(); }},
         false},
    };

    // The whole name has to match: IsAppInstalled does not select the row "IsAppInstalled,
    // manifests changed". remove_if keeps the order of the rest, so the lookup rows stay in front.
    // An unknown name leaves no plan, and the count printed is 0.
    plans.erase(std::remove_if(plans.begin(), plans.end(),
                               [&only](const Plan& plan) { return !only.empty() && only != plan.operation; }),
                plans.end());
    std::printf("rows\t%zu\n", plans.size());
    // Output to a pipe is held in a buffer, so without the flushes here and in the loop the driver
    // would get the rows late and could not show progress.
    std::fflush(stdout);
    for (const Plan& plan : plans) {
        if (!plan.findsProbe)
            endProbe();
        Row row;
        row.operation = plan.operation;
        row.records = catalogue.Records();
        row.floor = plan.floor;
        row.measured = MeasureBeside(timing, plan.operationWork, plan.floorWork);
        std::printf("%s\n", RowLine(row).c_str());
        std::fflush(stdout);
    }
    // Needed when only selected a lookup row, or none, and the loop never came to a row that ends
    // the probe.
    endProbe();
    // Windows does not delete the file of a running program, so a launched copy must be gone
    // before the catalogue's destructor removes the folder.
    WaitUntilGone(launchedName);
    // Every figure stands for work that answered as it should.
    checks.Expect(controller.IsAppInstalled(probe) && controller.IsAppInstalledEX(product),
                  "the answers after the rows");
    checks.Expect(ListCount(controller, false) == catalogue.SourceRecords().size(), "the records after the rows");
    return checks.Failures();
}

}  // namespace

int RunChild(int records, const Timing& timing, const std::string& only)
{
    // Declared first and so destroyed last: the folder is removed after ReleaseInstance, not while
    // the controller is in use. The path ends in a backslash, as the constructor requires.
    Catalogue catalogue(records, host::ProgramFolder() + L"..\\");
    if (!catalogue.LaidOut()) {
        std::fprintf(stderr, "tarnel_bench: the catalogue of %d records could not be laid out\n", records);
        return 1;
    }
    // Comes before the first call into the library, which takes the specifiers folders from these
    // variables.
    catalogue.SetEnvironment();
    // Named strings, since pairs holds pointers into them; temporaries would be gone before
    // SetConfigEx reads the array.
    const std::string vesk = catalogue.VeskFolder();
    const std::string installer = catalogue.InstallerFolder();
    const char* pairs[] = {IConfigAttribute::SORVIC_VESK_DIR, vesk.c_str(), IConfigAttribute::OKM_LIB_DIR,
                           installer.c_str(), nullptr};
    ITarnelController* controller = nullptr;
    if (ITarnelController::SetConfigEx(pairs) != TarnelControlSuccess ||
        ITarnelController::GetInstance(&controller) != TarnelControlSuccess) {
        std::fprintf(stderr, "tarnel_bench: the library could not be configured\n");
        return 1;
    }
    const int failures = Measure(*controller, catalogue, timing, only);
    ITarnelController::ReleaseInstance();
    return failures == 0 ? 0 : 1;
}

}  // namespace bench
