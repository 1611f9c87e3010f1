// tarnel_stress.exe: the reliability suite's driver. Linked against the
// library's import library as a host is, it runs each campaign in child
// processes of itself (and of its helper program), a watchdog on each, and
// prints one line per campaign: inputs tried, wrong answers, crashes, hangs,
// and the handles, heap bytes, private bytes and threads of a child over the
// second half of its inputs.
//
//   tarnel_stress.exe [--quick] [--seed N] [--scale F] [--campaign NAME]...
//                     [--first I --count C] [--failures DIR] [--list]
//
// The full form runs every campaign at its full size; --quick runs each for a
// few seconds with the seed 1. A failing input is written to the failures
// folder with its seed; --campaign NAME --seed N --first I --count 1 replays it.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "Campaigns.h"
#include "ChildRun.h"
#include "ManifestInputs.h"
#include "Parent.h"
#include "support/ModuleFolder.h"
#include "support/UTF8Text.h"

namespace stress {

const std::vector<Campaign>& Campaigns()
{
    static const std::vector<Campaign> campaigns = {
        {"manifests-parser", "manifests (parser)", L"programs\\stress_parsers.exe", 20000, 6, 2, false, 3, false,
         [](uint64_t seed, uint64_t index) { return DescribeManifestInput(InputSeed(seed, index)); }, nullptr},
        {"manifests", "manifests (watched folder)", L"tarnel_stress.exe", 10000, 8, 3, false, 4, false,
         [](uint64_t seed, uint64_t index) { return DescribeManifestInput(InputSeed(seed, index)); },
         RunManifestCampaign},
        {"products", "installed-products lists", L"tarnel_stress.exe", 10000, 8, 3, false, 4, false,
         [](uint64_t seed, uint64_t index) { return DescribeProductInput(InputSeed(seed, index)); },
         RunProductCampaign},
        {"database", "configuration database", L"tarnel_stress.exe", 4000, 8, 3, false, 4, false,
         [](uint64_t seed, uint64_t index) { return DescribeDatabaseInput(InputSeed(seed, index)); },
         RunDatabaseCampaign},
        {"specifiers", "specifiers", L"tarnel_stress.exe", 100000, 8, 3, false, 5, false,
         DescribeSpecifierInput,
         RunSpecifierCampaign},
        {"load", "load (16 host threads)", L"tarnel_stress.exe", 160000, 1, 1, false, 6, false, nullptr,
         RunLoadCampaign},
        {"instances", "instance cycles", L"tarnel_stress.exe", 1000, 4, 2, false, 4, false, nullptr,
         RunInstanceCampaign},
        {"failing-libraries", "failing libraries", L"tarnel_stress.exe", FailingLibraryInputs(), 8, 4, true, 30,
         false,
         [](uint64_t, uint64_t index) { return DescribeFailingLibraryInput(index); }, RunFailingLibraryCampaign},
        {"library-crashes", "library crashes (limit)", L"tarnel_stress.exe", LibraryCrashInputs(), 8, 4, true, 30,
         true, [](uint64_t, uint64_t index) { return DescribeLibraryCrashInput(index); }, RunLibraryCrashCampaign},
    };
    return campaigns;
}

}  // namespace stress

namespace {

void PrintUsage()
{
    std::fputs("tarnel_stress.exe [--quick] [--seed N] [--scale F] [--campaign NAME]... [--first I --count C]\n"
               "                  [--failures DIR] [--list]\n",
               stderr);
}

// A child that meets an exception no handler takes ends with its code at
// once, as the parent counts it, without starting the platform's debugger.
LONG WINAPI EndWithExceptionCode(EXCEPTION_POINTERS* exception)
{
    ::TerminateProcess(::GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

int RunChild(const stress::ChildArguments& arguments)
{
    ::SetUnhandledExceptionFilter(EndWithExceptionCode);
    for (const stress::Campaign& campaign : stress::Campaigns()) {
        if (campaign.name == arguments.campaign && campaign.run) {
            stress::ChildRun run(arguments);
            return campaign.run(run);
        }
    }
    std::fprintf(stderr, "no campaign %s runs here\n", arguments.campaign.c_str());
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    stress::ChildArguments child;
    if (stress::ParseChildArguments(argc, argv, child))
        return RunChild(child);

    stress::RunOptions options;
    options.failures = tnfoundation::testing::ModuleFolder(nullptr) + L"stress-failures";
    bool seeded = false;
    for (int i = 1; i < argc; ++i) {
        const std::wstring option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == L"--quick") {
            options.quick = true;
        } else if (option == L"--list") {
            for (const stress::Campaign& campaign : stress::Campaigns())
                std::printf("%-20s %s\n", campaign.name, campaign.title);
            return 0;
        } else if (option == L"--seed" && hasValue) {
            options.seed = std::wcstoull(argv[++i], nullptr, 0);
            seeded = true;
        } else if (option == L"--scale" && hasValue) {
            options.scale = std::wcstod(argv[++i], nullptr);
        } else if (option == L"--campaign" && hasValue) {
            options.only.push_back(tnfoundation::testing::WideToUTF8(argv[++i]));
        } else if (option == L"--first" && hasValue) {
            options.first = std::wcstoull(argv[++i], nullptr, 0);
        } else if (option == L"--count" && hasValue) {
            options.count = std::wcstoull(argv[++i], nullptr, 0);
        } else if (option == L"--failures" && hasValue) {
            options.failures = argv[++i];
        } else {
            PrintUsage();
            return 2;
        }
    }
    if (!seeded && !options.quick)
        options.seed = ::GetTickCount64();
    return stress::RunCampaigns(options);
}
