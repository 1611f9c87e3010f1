/*
 * Times the manager's change test and its reload of 1000 manifests, and prints each beside a bare
 * version that makes just the necessary system and parser calls. The scene is merged once first,
 * so the manager holds a snapshot and the first figures cover the unchanged state. Then the
 * folder's time is moved before each timed merge to force a reload. The expectations between the
 * measurements check that the intended path was the one timed, as the connector's merge count
 * tells a reload from a skipped one.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "HostCatalogue.h"
#include "ManifestScene.h"
#include "foundation/base/AutoReleasePoolScope.h"
#include "foundation/io/FileHandleHolder.h"
#include "foundation/io/FindHandleHolder.h"
#include "support/Benchmark.h"
#include "support/WriteTime.h"

using host::ManifestText;
using manifests::kCommon;
using manifests::kUser;
using manifests::Scene;
using tnfoundation::testing::NanosecondsPerCall;

namespace {

// What the change test cannot do without: each folder's existence and time.
void BareChangeTest(const std::wstring& common, const std::wstring& user)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Two calls for a folder that exists, one for a folder that does not.
    for (const std::wstring* folder : {&common, &user}) {
        if (::GetFileAttributesW(folder->c_str()) != INVALID_FILE_ATTRIBUTES)
            ::GetFileAttributesExW(folder->c_str(), GetFileExInfoStandard, &data);
    }
}

// What a reload cannot do without: list the folder, read each manifest and
// parse it; the number of manifests found whole.
size_t BareReload(const std::wstring& folder, rapidxml::xml_document<char>& document)
{
    size_t manifests = 0;
    std::vector<char> text;
    tnfoundation::io::FindHandleHolder search((folder + L"\\*").c_str());
    // The search stands on its first entry once constructed, so the body runs before Next. The
    // folder must exist, which the benchmark sees to.
    do {
        const wchar_t* const name = search.Entry().cFileName;
        const size_t length = std::wcslen(name);
        // The length test comes first: it keeps name + length - 4 inside the name, and it drops
        // ".", ".." and a bare ".xml".
        if (length <= 4 || std::wcscmp(name + length - 4, L".xml") != 0)
            continue;
        const tnfoundation::io::FileHandleHolder file(
            ::CreateFileW((folder + L"\\" + name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        LARGE_INTEGER size;
        ::GetFileSizeEx(file.Get(), &size);
        // One byte more than the file, left at zero: rapidxml parses a null-terminated text. An
        // empty file thus gives a text of one null.
        text.assign(static_cast<size_t>(size.QuadPart) + 1, '\0');
        DWORD read = 0;
        ::ReadFile(file.Get(), text.data(), static_cast<DWORD>(size.QuadPart), &read, nullptr);
        // The nodes point into text, which the parser also changes in place. They are therefore
        // cleared before the next parse and looked at before text is assigned again.
        document.clear();
        document.parse<rapidxml::parse_no_data_nodes>(text.data());
        const rapidxml::xml_node<char>* root = document.first_node("SpecifierManifest");
        if (root && root->first_node("Name") && root->first_node("Version") && root->first_node("Path"))
            ++manifests;
    } while (search.Next());
    return manifests;
}

}  // namespace

// Figures, not checks: run with --gtest_also_run_disabled_tests --gtest_filter=*Benchmark*.
TEST(DISABLED_ExternalSpecifierManagerBenchmark, PrintsFigures)
{
    constexpr int kManifests = 1000;
    Scene scene;
    // Both folders exist, so the change test has two times to compare; the manifests all lie in
    // the common one.
    scene.MakeFolder(kCommon);
    scene.MakeFolder(kUser);
    // Name and version differ for each manifest, so none is dropped as a duplicate and the count
    // stays 1000.
    for (int i = 0; i < kManifests; ++i) {
        const std::string name = "app" + std::to_string(i);
        scene.Write(kCommon, std::wstring(name.begin(), name.end()) + L".xml",
                    ManifestText({name, "1.2." + std::to_string(i), "C:\\Apps\\" + name + "\\" + name + ".exe",
                                  "en_US"}));
    }
    // Reads everything once and leaves the snapshot against which the next calls find no change.
    scene.Merge();
    ASSERT_EQ(static_cast<size_t>(kManifests), scene.Connector().GetSpecifiers().size());

    sorvic::tarnel::impl::TarnelExternalSpecifierManager& manager = scene.Manager();
    const std::wstring common = scene.Folder(kCommon) + L"\\";
    const std::wstring user = scene.Folder(kUser) + L"\\";
    constexpr int kCalls = 20000;
    // A pool for each call, so that whatever HasChanged leaves to a pool does not pile up over
    // 20000 calls.
    const double changeTest = NanosecondsPerCall(kCalls, [&manager] {
        tnfoundation::base::AutoReleasePoolScope pool;
        manager.HasChanged();
    });
    const double unchangedMerge =
        NanosecondsPerCall(kCalls, [&scene, &manager] { manager.MergeExternalSpecifiers(&scene.Connector()); });
    const double bareChangeTest = NanosecondsPerCall(kCalls, [&common, &user] { BareChangeTest(common, user); });
    // Still the one merge from the preparation: none of the timed calls reloaded.
    EXPECT_EQ(1, scene.Connector().merges) << "nothing changed";

    constexpr int kReloads = 5;
    std::vector<SpecifierRecord> records;
    const double load = NanosecondsPerCall(kReloads, [&manager, &records] {
        // Emptied each round, so the size checked below is that of one load, 1000 and not 5000.
        records.clear();
        manager.LoadSpecifiers(records);
    });
    // Captured by reference below, so the time keeps growing from call to call; a repeated time
    // would be no change and the merge would be skipped.
    uint64_t folderTime = tnfoundation::testing::WriteTime(scene.Folder(kCommon));
    const double reloadMerge = NanosecondsPerCall(kReloads, [&scene, &manager, &folderTime] {
        // A second later each time: the change test sees it.
        folderTime += 10000000;
        tnfoundation::testing::SetWriteTime(scene.Folder(kCommon), folderTime);
        manager.MergeExternalSpecifiers(&scene.Connector());
    });
    // The document carries its memory pool inside itself, which is large for the stack. One
    // document serves all the rounds.
    const std::unique_ptr<rapidxml::xml_document<char>> document(new rapidxml::xml_document<char>());
    size_t found = 0;
    const double bareReload = NanosecondsPerCall(
        kReloads, [&scene, &document, &found] { found = BareReload(scene.Folder(kCommon), *document); });
    EXPECT_EQ(static_cast<size_t>(kManifests), records.size());
    EXPECT_EQ(static_cast<size_t>(kManifests), found);
    // One merge from the preparation and five reloads make six; LoadSpecifiers, called directly,
    // does not reach the connector.
    EXPECT_EQ(1 + kReloads, scene.Connector().merges);

    std::printf("unchanged state, both folders present:\n");
    // The second column divides by the bare time of the same work, so 1.00 would mean no cost
    // beyond the necessary calls.
    std::printf("  HasChanged (in its own pool):        %8.0f ns  %5.2f x bare\n", changeTest,
                changeTest / bareChangeTest);
    std::printf("  MergeExternalSpecifiers, no change:  %8.0f ns  %5.2f x bare\n", unchangedMerge,
                unchangedMerge / bareChangeTest);
    std::printf("  bare: existence and time of both:    %8.0f ns\n", bareChangeTest);
    // The times are nanoseconds per call; dividing by 1e6 gives milliseconds.
    std::printf("reload of %d manifests:\n", kManifests);
    std::printf("  LoadSpecifiers:                      %8.2f ms  %5.2f x bare\n", load / 1e6, load / bareReload);
    std::printf("  MergeExternalSpecifiers, changed:    %8.2f ms  %5.2f x bare\n", reloadMerge / 1e6,
                reloadMerge / bareReload);
    std::printf("  bare: list, read and parse each:     %8.2f ms\n", bareReload / 1e6);
}
