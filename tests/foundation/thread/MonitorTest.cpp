#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "foundation/thread/ITNMonitor.h"
#include "foundation/thread/TNSynchronized.h"

namespace tnfoundation {
namespace {

using thread::ITNMonitor;
using thread::MonitorRecord;
using thread::TNSynchronized;

TEST(Monitor, NullAddressHoldsNothing)
{
    EXPECT_EQ(ITNMonitor::Enter(nullptr), nullptr);
    const TNSynchronized guard(nullptr);
}

TEST(Monitor, NestedGuardsOnOneAddress)
{
    static int object;
    const TNSynchronized outer(&object);
    MonitorRecord* inner = ITNMonitor::Enter(&object);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->object_, &object);
    EXPECT_EQ(inner->holders_, 2);
    EXPECT_EQ(inner->sync_.lockCount_, 2);
    ITNMonitor::Leave(inner);
    EXPECT_EQ(inner->holders_, 1);
    EXPECT_EQ(inner->object_, &object);
}

TEST(Monitor, ExcludesOtherThreads)
{
    static int object;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                const TNSynchronized guard(&object);
                if (++inside != 1)
                    ++overlaps;
                ::SwitchToThread();
                --inside;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(overlaps, 0);
}

// Whether record lies behind first in the list (or is first itself).
bool IsAtOrBehind(const MonitorRecord* record, const MonitorRecord* first)
{
    for (const MonitorRecord* at = first; at != nullptr; at = at->next_) {
        if (at == record)
            return true;
    }
    return false;
}

TEST(Monitor, FreedRecordsAreReused)
{
    static int objects[7];
    std::set<MonitorRecord*> held;
    std::vector<MonitorRecord*> records;
    for (int i = 0; i < 6; ++i) {
        records.push_back(ITNMonitor::Enter(&objects[i]));
        held.insert(records.back());
    }
    EXPECT_EQ(held.size(), 6u);
    for (MonitorRecord* record : records) {
        ITNMonitor::Leave(record);
        EXPECT_EQ(record->object_, nullptr);
    }
    MonitorRecord* seventh = ITNMonitor::Enter(&objects[6]);
    EXPECT_EQ(held.count(seventh), 1u);
    // The first free record in list order, the nearest to the newest.
    for (MonitorRecord* record : records)
        EXPECT_TRUE(IsAtOrBehind(record, seventh));
    ITNMonitor::Leave(seventh);
}

TEST(Monitor, PurgeFreesOnlyFreeRecordsAndALaterEnterStartsAfresh)
{
    static int held;
    static int later;
    MonitorRecord* bound = ITNMonitor::Enter(&held);
    ITNMonitor::Purge();
    MonitorRecord* fresh = ITNMonitor::Enter(&later);
    ASSERT_NE(fresh, bound);
    // Five new records, the newest first; the bound one is no longer listed.
    int listed = 0;
    for (const MonitorRecord* record = fresh; record != nullptr; record = record->next_) {
        EXPECT_NE(record, bound);
        ++listed;
    }
    EXPECT_EQ(listed, 5);
    ITNMonitor::Leave(fresh);
    // The purge left the bound record to its holder.
    EXPECT_EQ(bound->object_, &held);
    EXPECT_EQ(bound->holders_, 1);
    ITNMonitor::Leave(bound);
}

} // namespace
} // namespace tnfoundation
