// The helper program stress_parsers.exe: runs the campaign of manifests read
// straight through the manifest parser, which a host cannot reach. It is
// started by tarnel_stress.exe as one of its children.
#include <cstdio>
#include <memory>
#include <sstream>

#include "ChildRun.h"
#include "ManifestInputs.h"
#include "controller/TarnelSpecifierManifestParser.h"

namespace {

using stress::Known;
using stress::ManifestInput;

Known KnownOf(const SpecifierRecord& record)
{
    return {record.name, record.version, record.locale, record.group, record.path};
}

bool Same(const Known& a, const Known& b)
{
    return a.name == b.name && a.version == b.version && a.locale == b.locale && a.group == b.group &&
           a.path == b.path;
}

int RunParserCampaign(stress::ChildRun& run)
{
    sorvic::tarnel::impl::TarnelSpecifierManifestParser1_0 parser;
    stress::ForEachInput(run, 200, [&](uint64_t index, stress::Random& random) {
        const ManifestInput input = stress::MakeManifestInput(random);
        // Bytes as they stand: a string stream reads no line ends as a file
        // in text mode does.
        std::istringstream stream(input.bytes);
        const std::unique_ptr<SpecifierRecord> record(parser.Parse(stream));
        std::string wrong;
        if (input.expect == ManifestInput::Expect::Record && !record)
            wrong = "no record; expected " + stress::Describe(input.record);
        else if (input.expect == ManifestInput::Expect::Record && !Same(KnownOf(*record), input.record))
            wrong = "record " + stress::Describe(KnownOf(*record)) + "; expected " + stress::Describe(input.record);
        else if (input.expect == ManifestInput::Expect::None && record)
            wrong = "record " + stress::Describe(KnownOf(*record)) + "; expected none";
        else if (record && record->kind != SpecifierKindConfigDatabase)
            wrong = "record of kind " + std::to_string(record->kind);
        if (!wrong.empty())
            run.Fail(index, wrong, "made: " + input.steps + "\n" + input.bytes);
    }, [] {});
    return run.Finish();
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    stress::ChildArguments arguments;
    if (!stress::ParseChildArguments(argc, argv, arguments) || arguments.campaign != "manifests-parser") {
        std::fputs("stress_parsers.exe is started by tarnel_stress.exe\n", stderr);
        return 2;
    }
    stress::ChildRun run(arguments);
    return RunParserCampaign(run);
}
