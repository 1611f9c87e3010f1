/*
 * Times common object operations and prints the nanoseconds each one takes, without checking any
 * figure. All of it runs inside one outer autorelease pool. Where a timed call repeats its
 * operation or converts many units, the time is divided by that number, so that the printed
 * figures are per operation or per unit.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/ITNType.h"
#include "foundation/base/AutoReleasePoolScope.h"
#include "foundation/base/ITNAutoReleasePool.h"
#include "foundation/data/ITNString.h"
#include "foundation/impl/TNLiteralCache.h"
#include "foundation/impl/UTF16Builder.h"
#include "support/Benchmark.h"
#include "support/CountedObject.h"
#include "foundation/util/UTF8.h"

namespace tnfoundation {
namespace {

using testing::NanosecondsPerCall;

// Figures, not checks: run with --gtest_also_run_disabled_tests --gtest_filter=*Benchmark*.
TEST(DISABLED_ObjectsBenchmark, PrintsFigures)
{
    base::AutoReleasePoolScope pool;
    testing::CountedObject* object = new testing::CountedObject();
    // The creation reference is held during the timing, so the count only moves between 1 and 2
    // and no destruction is measured.
    const double retainRelease = NanosecondsPerCall(1000000, [object] {
        ITNType::Retain(object);
        ITNType::Release(object);
    });
    ITNType::Release(object);
    const double autoreleased = NanosecondsPerCall(2000, [] {
        // A pool of its own for every 500 objects, so the figure includes creation, autorelease
        // and draining, plus a 500th of the pool's own cost.
        base::ITNAutoReleasePool* inner = base::ITNAutoReleasePool::Push();
        for (int i = 0; i < 500; ++i)
            ITNType::AutoRelease(new testing::CountedObject());
        inner->Release();
    }) / 500;
    // At most the first call has to add the literal; the others find it, so the average is that of
    // a hit.
    const double literal = NanosecondsPerCall(1000000, [] { impl::TNLiteralCache::Add("benchmark", 9); });
    const std::string text(100, 'x');
    const double fromUTF8 = NanosecondsPerCall(200000, [&text] {
        ITNType::Release(data::ITNString::FromUTF8(text.c_str())->Clone());
    });
    impl::UTF16BuilderT<255> builder;
    const double append = NanosecondsPerCall(2000, [&builder] {
        for (int i = 0; i < 1000; ++i)
            builder.AppendASCII("0123456789", 10);
        ITNType::Release(builder.DetachAutoreleased()->Clone());
    }) / 1000;
    // U+00E9 takes two bytes in UTF-8, so the 4096 units become 8192 bytes and none of them is
    // plain ASCII.
    data::ITNString* wide = data::ITNString::Create(std::wstring(4096, L'\u00E9').c_str());
    const double utf8 = NanosecondsPerCall(2000, [wide] { wide->UTF8CString(); }) / 4096;
    std::printf("retain and release:                 %.1f ns\n", retainRelease);
    std::printf("new object autoreleased, drained:   %.1f ns\n", autoreleased);
    std::printf("literal found in the cache:         %.1f ns\n", literal);
    std::printf("string of 100 UTF-8 bytes:          %.1f ns\n", fromUTF8);
    std::printf("append 10 bytes to a UTF-16 builder: %.1f ns\n", append);
    std::printf("UTF-8 conversion per unit:          %.2f ns\n", utf8);
}

} // namespace
} // namespace tnfoundation
