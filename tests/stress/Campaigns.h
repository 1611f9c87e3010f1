// The campaigns of the stress driver: what each runs in its children, how
// large it is in the full form, and how the parent splits it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ChildRun.h"

namespace stress {

struct Campaign
{
    const char* name;
    const char* title;
    // The program of its children, relative to the driver's folder.
    const wchar_t* program;
    // Inputs in the full form (operations for the load, cycles for the
    // instances).
    uint64_t size;
    // Children at once in the full form and in the quick one.
    unsigned workers;
    unsigned quickWorkers;
    // Each child runs one input (else each runs an even share).
    bool childPerInput;
    // The quick form's time for it, in seconds.
    double quickSeconds;
    // It shows a limit of the platform: every input ends its child.
    bool crashesExpected;
    // The input at index of a run with seed made again, for a failure file;
    // null where an input is no such thing.
    std::string (*describe)(uint64_t seed, uint64_t index);
    // The child's body; null when another program runs it.
    int (*run)(ChildRun& run);
};

const std::vector<Campaign>& Campaigns();

// The bodies run in tarnel_stress.exe's children.
int RunManifestCampaign(ChildRun& run);
int RunProductCampaign(ChildRun& run);
int RunDatabaseCampaign(ChildRun& run);
int RunSpecifierCampaign(ChildRun& run);
int RunLoadCampaign(ChildRun& run);
int RunInstanceCampaign(ChildRun& run);
int RunFailingLibraryCampaign(ChildRun& run);
int RunLibraryCrashCampaign(ChildRun& run);

// Inputs made again, for failure files.
std::string DescribeProductInput(uint64_t inputSeed);
std::string DescribeDatabaseInput(uint64_t inputSeed);
std::string DescribeSpecifierInput(uint64_t seed, uint64_t index);
std::string DescribeFailingLibraryInput(uint64_t index);
std::string DescribeLibraryCrashInput(uint64_t index);

// The sizes of the two table-driven campaigns.
uint64_t FailingLibraryInputs();
uint64_t LibraryCrashInputs();

}  // namespace stress
