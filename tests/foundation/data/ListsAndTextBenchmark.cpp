/*
 * Times six list and string operations and prints the nanoseconds of each; it asserts nothing, and
 * the DISABLED_ prefix keeps it out of ordinary runs. Inputs are built outside the timed lambdas,
 * and where a call does many units of work its time is divided by that number. One pool spans the
 * whole run, while the Split and ToLower lambdas open an inner pool of their own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/ITNType.h"
#include "foundation/base/AutoReleasePoolScope.h"
#include "foundation/data/ITNString.h"
#include "foundation/data/MutableList.h"
#include "foundation/data/MutableString.h"
#include "foundation/data/StringOperations.h"
#include "support/Benchmark.h"

namespace tnfoundation {
namespace {

using data::ITNString;
using data::StringOperations;
using testing::NanosecondsPerCall;

// Figures, not checks: run with --gtest_also_run_disabled_tests --gtest_filter=*Benchmark*.
TEST(DISABLED_ListsAndTextBenchmark, PrintsFigures)
{
    base::AutoReleasePoolScope pool;
    ITNType* element = ITNString::Create(L"e");
    const double add = NanosecondsPerCall(100, [element] {
        data::MutableList* list;
        data::MutableList::Create(&list, 0);
        for (int i = 0; i < 10000; ++i)
            list->AddItems(1, &element);
        ITNType::Release(list);
    }) / 10000;
    data::MutableList* list = data::MutableList::Create(0);
    for (int i = 0; i < 1000; ++i)
        list->AddItems(1, &element);
    // Deleting what was just inserted brings the list back to 1000 elements, so later calls work
    // on the same size as the first.
    const double insertFront = NanosecondsPerCall(10000, [list, element] {
        list->Insert(0, element);
        list->Delete(data::TNRange(0, 1));
    });
    // The match is at index 10000, behind 10000 units that equal the needle's first letter but are
    // not followed by its second, so the search has to cross the whole text.
    ITNString* text = ITNString::Create((std::wstring(10000, L'a') + L"ab").c_str());
    ITNString* needle = ITNString::Create(L"ab");
    const double search = NanosecondsPerCall(200, [text, needle] { StringOperations::IndexOf(text, needle); }) / 10000;
    std::wstring pieces;
    for (int i = 0; i < 1000; ++i)
        pieces += L"piece,";
    ITNString* csv = ITNString::Create(pieces.c_str());
    ITNString* comma = ITNString::Create(L",");
    // The inner pool ends with the call, so results do not pile up in the outer pool over the
    // repetitions.
    const double split = NanosecondsPerCall(100, [csv, comma] {
        base::AutoReleasePoolScope inner;
        StringOperations::Split(csv, comma);
    }) / 1000;
    std::wstring path;
    for (int i = 0; i < 1000; ++i)
        path += L"/dir";
    ITNString* slashes = ITNString::Create(path.c_str());
    ITNString* slash = ITNString::Create(L"/");
    ITNString* backslash = ITNString::Create(L"\\");
    // ReplaceAll edits in place, so a fresh copy is needed per call; a reused one would have no
    // slashes left the second time. The cost of copying is part of the figure.
    const double replace = NanosecondsPerCall(100, [slashes, slash, backslash] {
        data::MutableString* copy;
        data::MutableString::Create(&copy, 0);
        copy->Append(slashes)->ReplaceAll(slash, backslash);
        ITNType::Release(copy);
    }) / 1000;
    ITNString* mixed = ITNString::Create(std::wstring(200, L'M').c_str());
    const double lower = NanosecondsPerCall(10000, [mixed] {
        base::AutoReleasePoolScope inner;
        StringOperations::ToLower(mixed);
    });
    std::printf("append one element to a list:          %.1f ns\n", add);
    std::printf("insert and delete at the front of 1000: %.1f ns\n", insertFront);
    std::printf("IndexOf per unit searched:             %.2f ns\n", search);
    std::printf("Split per piece:                       %.1f ns\n", split);
    std::printf("ReplaceAll per replacement:            %.1f ns\n", replace);
    std::printf("ToLower of 200 units:                  %.1f ns\n", lower);
}

} // namespace
} // namespace tnfoundation
