#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "foundation/thread/ITNMonitor.h"
#include "foundation/thread/TNSynchronized.h"
#include "foundation/util/Date.h"

namespace tnfoundation {
namespace {

using thread::ITNMonitor;
using thread::MonitorRecord;
using thread::TNSynchronized;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The levels the calling thread holds on the address's monitor (it must hold one).
int32_t LevelsHeld(const void* object)
{
    MonitorRecord* record = ITNMonitor::Enter(object);
    const int32_t levels = record->sync_.lockCount_ - 1;
    ITNMonitor::Leave(record);
    return levels;
}

// Waits until the address's monitor has a waiter: its thread has given up the monitor.
void AwaitWaiter(const void* object, int32_t waiters = 1)
{
    for (;;) {
        {
            MonitorRecord* record = ITNMonitor::Enter(object);
            const int32_t now = record->sync_.waiters_;
            ITNMonitor::Leave(record);
            if (now >= waiters)
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(MonitorWait, NullAddressReturnsAtOnce)
{
    TNSynchronized guard(nullptr);
    const auto start = Clock::now();
    guard.Wait();
    guard.WaitFor(10);
    guard.WaitUntil(util::NowSeconds() + 10);
    guard.Notify();
    guard.NotifyAll();
    EXPECT_LT(SecondsSince(start), 1.0);
}

TEST(MonitorWait, WaitGivesUpEveryLevelAndTakesThemBack)
{
    static int object;
    std::atomic<bool> notified{false};
    TNSynchronized outer(&object);
    TNSynchronized middle(&object);
    TNSynchronized inner(&object);
    std::thread notifier([&] {
        AwaitWaiter(&object);
        TNSynchronized guard(&object);
        notified = true;
        guard.Notify();
    });
    inner.Wait();
    EXPECT_TRUE(notified);
    EXPECT_EQ(LevelsHeld(&object), 3);
    notifier.join();
}

TEST(MonitorWait, NotificationWithoutWaiterIsLost)
{
    static int object;
    TNSynchronized guard(&object);
    guard.Notify();
    guard.NotifyAll();
    const auto start = Clock::now();
    guard.WaitFor(0.5);
    EXPECT_GE(SecondsSince(start), 0.45);
    EXPECT_EQ(LevelsHeld(&object), 1);
}

// Notifications that reach the only waiter of a monitor when its wait is over
// or that one wake cannot consume all of.
struct LeftOverCase {
    const char* name;
    // Whether the notifier holds the monitor until the waiter's time-out has
    // passed, so that the waiter is out of its wait but not back in.
    bool afterTheTimeOut;
    void (*notify)(TNSynchronized& guard);
};

TEST(MonitorWait, NotificationsLeftOverByTheOnlyWaiterWakeNoLaterWait)
{
    constexpr double kTimeOut = 0.5;
    const LeftOverCase cases[] = {
        {"Notify after the time-out", true, [](TNSynchronized& guard) { guard.Notify(); }},
        {"NotifyAll after the time-out", true, [](TNSynchronized& guard) { guard.NotifyAll(); }},
        {"Notify and NotifyAll", false, [](TNSynchronized& guard) {
             guard.Notify();
             guard.NotifyAll();
         }},
    };
    static int objects[std::size(cases)];
    for (size_t i = 0; i < std::size(cases); ++i) {
        const LeftOverCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const void* const object = &objects[i];
        MonitorRecord* record = ITNMonitor::Enter(object);
        std::thread notifier([&c, object] {
            AwaitWaiter(object);
            TNSynchronized guard(object);
            if (c.afterTheTimeOut)
                std::this_thread::sleep_for(std::chrono::duration<double>(kTimeOut + 0.3));
            c.notify(guard);
        });
        EXPECT_EQ(record->sync_.WaitFor(kTimeOut), !c.afterTheTimeOut);
        notifier.join();
        EXPECT_FALSE(record->sync_.WaitFor(0.2)) << "woken by a notification of the wait before";
        ITNMonitor::Leave(record);
    }
}

TEST(MonitorWait, UntilAPastTimeReturnsAtOnceStillHeld)
{
    static int object;
    std::atomic<bool> entered{false};
    std::optional<TNSynchronized> guard;
    guard.emplace(&object);
    const auto start = Clock::now();
    guard->WaitUntil(util::NowSeconds() - 1);
    EXPECT_LT(SecondsSince(start), 0.2);
    std::thread other([&] {
        TNSynchronized otherGuard(&object);
        entered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(entered);
    EXPECT_EQ(LevelsHeld(&object), 1);
    guard.reset();
    other.join();
    EXPECT_TRUE(entered);
}

TEST(MonitorWait, UntilAFutureTimeTimesOutThen)
{
    static int object;
    TNSynchronized guard(&object);
    const auto start = Clock::now();
    guard.WaitUntil(util::NowSeconds() + 0.3);
    EXPECT_GE(SecondsSince(start), 0.25);
}

TEST(MonitorWait, TimeOutBeyondTheMillisecondRangeWaitsForANotification)
{
    static int object;
    TNSynchronized guard(&object);
    std::thread notifier([] {
        AwaitWaiter(&object);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        TNSynchronized other(&object);
        other.Notify();
    });
    const auto start = Clock::now();
    guard.WaitFor(2147483.648);
    EXPECT_GE(SecondsSince(start), 0.19);
    notifier.join();
}

// Two threads that each wait on the address for up to the seconds, then count themselves.
std::vector<std::thread> StartTwoWaiters(const void* object, double seconds, std::atomic<int>& woken)
{
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([object, seconds, &woken] {
            TNSynchronized guard(object);
            guard.WaitFor(seconds);
            ++woken;
        });
    AwaitWaiter(object, 2);
    return waiters;
}

TEST(MonitorWait, NotifyWakesOneWaiter)
{
    static int object;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters = StartTwoWaiters(&object, 1.0, woken);
    {
        TNSynchronized guard(&object);
        guard.Notify();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(woken, 1);
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken, 2);
}

TEST(MonitorWait, NotifyAllWakesEveryWaiterAndNoLaterWait)
{
    static int object;
    std::atomic<int> woken{0};
    const auto start = Clock::now();
    std::vector<std::thread> waiters = StartTwoWaiters(&object, 10, woken);
    {
        TNSynchronized guard(&object);
        guard.NotifyAll();
    }
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken, 2);
    EXPECT_LT(SecondsSince(start), 5.0);
    // The notification is spent: a new wait times out.
    TNSynchronized guard(&object);
    const auto again = Clock::now();
    guard.WaitFor(0.3);
    EXPECT_GE(SecondsSince(again), 0.25);
}

// Two threads hand a turn to each other, each waiting right after it
// notified the other. A notification must reach the thread that waited when
// it was sent: taken by the notifier's own next wait instead, it would leave
// the other asleep while its turn has come, both waiting for ever.
TEST(MonitorWait, NotificationReachesTheThreadThatWaitedWhenItWasSent)
{
    static int object;
    constexpr int kRounds = 2000;
    // Far beyond any hand-over: a wait that lasts this long lost its
    // notification.
    constexpr double kPatience = 10.0;
    int turn = 0;
    std::atomic<int> lost{0};
    const auto play = [&](int me) {
        MonitorRecord* record = ITNMonitor::Enter(&object);
        for (int round = 0; round < kRounds && lost == 0; ++round) {
            while (turn != me && lost == 0) {
                if (!record->sync_.WaitFor(kPatience) && turn == me)
                    ++lost;
            }
            turn = 1 - me;
            record->sync_.Notify();
        }
        // Whoever stops first must not leave the other waiting.
        record->sync_.NotifyAll();
        ITNMonitor::Leave(record);
    };
    std::thread other(play, 1);
    play(0);
    other.join();
    EXPECT_EQ(lost, 0) << "a turn came and nobody woke its thread";
}

TEST(MonitorWait, ProducerAndConsumer)
{
    static int object;
    int queued = 0;
    int consumed = 0;
    constexpr int kItems = 200;
    std::thread consumer([&] {
        TNSynchronized guard(&object);
        while (consumed < kItems) {
            while (queued == 0)
                guard.Wait();
            --queued;
            ++consumed;
            guard.NotifyAll();
        }
    });
    for (int i = 0; i < kItems; ++i) {
        TNSynchronized guard(&object);
        while (queued >= 3)
            guard.WaitFor(1.0);
        ++queued;
        guard.Notify();
    }
    consumer.join();
    EXPECT_EQ(consumed, kItems);
    EXPECT_EQ(queued, 0);
}

} // namespace
} // namespace tnfoundation
