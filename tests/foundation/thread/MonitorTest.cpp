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

// The records listed from the head that Enter gave.
int Listed(const MonitorRecord* head)
{
    int listed = 0;
    for (const MonitorRecord* record = head; record != nullptr; record = record->next_)
        ++listed;
    return listed;
}

TEST(Monitor, PurgeOfFreeRecordsLetsALaterEnterStartAfresh)
{
    static int later;
    ITNMonitor::Purge();
    MonitorRecord* fresh = ITNMonitor::Enter(&later);
    EXPECT_EQ(Listed(fresh), 5);
    ITNMonitor::Leave(fresh);
}

TEST(Monitor, PurgeLeavesTheRecordsInUseListed)
{
    // The held record: entering its address again must find it, or a second
    // record would let another thread in at the same time.
    {
        static int held;
        MonitorRecord* bound = ITNMonitor::Enter(&held);
        ITNMonitor::Purge();
        MonitorRecord* again = ITNMonitor::Enter(&held);
        EXPECT_EQ(again, bound);
        EXPECT_EQ(bound->holders_, 2);
        ITNMonitor::Leave(again);
        ITNMonitor::Leave(bound);
    }
    // A record whose holder has let go of its address but not yet left its
    // section: the leave goes on in the record after the purge.
    {
        static int left;
        static int later;
        std::atomic<int> step{0};
        MonitorRecord* leaving = nullptr;
        std::thread holder([&] {
            leaving = ITNMonitor::Enter(&left);
            // What the leave does under the spin lock, before it leaves the section.
            leaving->holders_ = 0;
            leaving->object_ = nullptr;
            step = 1;
            while (step != 2)
                ::SwitchToThread();
            --leaving->sync_.lockCount_;
            ::LeaveCriticalSection(&leaving->sync_.section_);
        });
        while (step != 1)
            ::SwitchToThread();
        ITNMonitor::Purge();
        step = 2;
        holder.join();
        MonitorRecord* reused = ITNMonitor::Enter(&later);
        EXPECT_EQ(reused, leaving) << "the purge freed the record while it was being left";
        ITNMonitor::Leave(reused);
    }
}

} // namespace
} // namespace tnfoundation
