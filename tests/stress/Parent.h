// The driver's own side: runs the campaigns in child processes, a watchdog on
// each, and prints one line per campaign.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stress {

struct RunOptions
{
    bool quick = false;
    uint64_t seed = 1;
    // Multiplies the full form's sizes.
    double scale = 1;
    // Campaign names; empty for all.
    std::vector<std::string> only;
    // With count > 0: the inputs [first, first + count) of each campaign run,
    // one child at a time, as a replay does.
    uint64_t first = 0;
    uint64_t count = 0;
    // The folder that failing inputs are written to.
    std::wstring failures;
};

// 0 when every campaign met its goal.
int RunCampaigns(const RunOptions& options);

}  // namespace stress
