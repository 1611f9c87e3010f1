#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "catalogue/LibraryLoading.h"
#include "catalogue/VeskEntryPoints.h"
#include "catalogue/ZRKAccessor.h"
#include "support/Benchmark.h"
#include "support/EnvironmentVariable.h"
#include "support/TemporaryFolder.h"
#include "support/VeskStandInCopy.h"

namespace {

using tnfoundation::testing::NanosecondsPerCall;
using tnfoundation::testing::kVeskGroups;
using tnfoundation::testing::VeskApp;
using tnfoundation::testing::VeskLine;
using tnfoundation::testing::VeskTimes;

// Figures, not checks: run with --gtest_also_run_disabled_tests --gtest_filter=*Benchmark*.
TEST(DISABLED_ZRKAccessorBenchmark, UnchangedRefreshBesideTheCallsItCannotAvoid)
{
    constexpr int kApplications = 1000;
    tnfoundation::testing::TemporaryFolder root;
    const tnfoundation::testing::EnvironmentVariable common(L"CommonProgramFiles(x86)", root.Path().c_str());
    root.MakeFolder(L"Sorvic");
    root.MakeFolder(L"Sorvic\\vesk");
    root.MakeFolder(L"lib");
    const tnfoundation::testing::VeskStandInCopy standIn(root.Child(L"lib"));
    std::string data = VeskTimes(10, 20);
    for (int i = 0; i < kApplications; ++i) {
        const std::string n = std::to_string(i);
        data += VeskLine({"value", kVeskGroups, "g" + n, "a/b/c/rl/70/app" + n + "-1.0"}) +
                VeskApp("{app" + n + "}", "app" + n, "app" + n + "-1.0", "C:\\Apps\\app" + n + ".exe");
    }
    standIn.WriteData(data);
    const sorvic::tarnel::impl::ConfigMap config{{"SORVIC_VESK_DIR", standIn.FolderUTF8()}};
    ZRKAccessor accessor(&config);
    const double fullRead = NanosecondsPerCall(1, [&] { accessor.Refresh(); });
    std::vector<SpecifierRecord> records;
    accessor.GetSpecifiers(records);
    ASSERT_EQ(records.size(), static_cast<size_t>(kApplications));

    // The stand-in reads its data file at every call: left with the times
    // alone (a rewrite that keeps them reads nothing again), its own share of
    // the figures below stays small, while the source keeps its records.
    standIn.WriteData(VeskTimes(10, 20));
    // The same work done bare: the two time entry points called directly and
    // the folder's attributes queried three times.
    const LoadedModule module(::LoadLibraryW(standIn.LibraryPath().c_str()));
    auto* configTime = GetEntryPoint<ZrkGetLastModTimeFunction>(module.Get(), "zrkGetLastModTime");
    auto* productTime = GetEntryPoint<ZltGetLastModTimeFunction>(module.Get(), "zltGetLastModTime");
    ASSERT_TRUE(configTime && productTime);
    const std::wstring watched = root.Child(L"Sorvic\\vesk");
    // Rounds taken in turn, the fastest of each kept: the system calls' noise
    // is larger than the differences looked for.
    double unchanged = 1e300;
    double libraryCalls = 1e300;
    double fileQueries = 1e300;
    for (int round = 0; round < 5; ++round) {
        unchanged = std::min(unchanged, NanosecondsPerCall(400, [&] { accessor.Refresh(); }));
        libraryCalls = std::min(libraryCalls, NanosecondsPerCall(400, [&] {
                                    uint32_t time = 0;
                                    configTime(&time);
                                    productTime(&time);
                                }));
        fileQueries = std::min(fileQueries, NanosecondsPerCall(400, [&] {
                                   WIN32_FILE_ATTRIBUTE_DATA attributes;
                                   ::GetFileAttributesW(watched.c_str());
                                   ::GetFileAttributesW(watched.c_str());
                                   ::GetFileAttributesExW(watched.c_str(), GetFileExInfoStandard, &attributes);
                               }));
    }
    accessor.GetSpecifiers(records);
    ASSERT_EQ(records.size(), static_cast<size_t>(kApplications));
    const double bare = libraryCalls + fileQueries;
    std::printf("unchanged state, %d records:\n", kApplications);
    std::printf("  Refresh, no change:                  %8.0f ns  %5.2f x bare\n", unchanged, unchanged / bare);
    std::printf("  bare: two library time calls:        %8.0f ns\n", libraryCalls);
    std::printf("  bare: three file-system queries:     %8.0f ns\n", fileQueries);
    std::printf("full read of %d applications:\n", kApplications);
    std::printf("  Refresh, changed:                    %8.2f ms\n", fullRead / 1e6);
}

}  // namespace
