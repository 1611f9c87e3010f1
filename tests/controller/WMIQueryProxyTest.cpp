#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "catalogue/LibraryLoading.h"
#include "controller/ProxyRequests.h"
#include "controller/WMIQueryProxy.h"
#include "support/HandleCount.h"
#include "support/ProbeProcess.h"
#include "support/TestPaths.h"

using proxyrequests::Ask;
using proxyrequests::QueryFor;
using sorvic::tarnel::impl::WMIQueryProxy;
using tnfoundation::testing::BesideTestProgram;
using tnfoundation::testing::ProbeProcess;
using tnfoundation::testing::ProcessHandleCount;
using tnfoundation::testing::ProcessThreadCount;

namespace {

// Far beyond the connection's tens of milliseconds.
constexpr DWORD kSettleMilliseconds = 10000;

// When a stop comes.
struct StopMoment {
    const char* what;
    bool connectedFirst;
};
const StopMoment kStopMoments[] = {
    {"stopped once connected", true},
    {"stopped while connecting", false},
};

}  // namespace

TEST(WMIQueryProxyTest, ConnectsAndIsReady)
{
    const WMIQueryProxy proxy;
    ASSERT_TRUE(proxy.WaitUntilSettled(kSettleMilliseconds));
    EXPECT_TRUE(proxy.IsReady());
}

// Each cycle starts a thread, COM and a WMI connection; stopping the worker
// must give all of it back, also when the stop comes while it connects.
TEST(WMIQueryProxyTest, StartStopCyclesGiveEverythingBack)
{
    constexpr int kCycles = 20;
    for (const StopMoment& c : kStopMoments) {
        SCOPED_TRACE(c.what);
        // The first connection of a process loads COM and WMI for good.
        std::make_unique<WMIQueryProxy>()->WaitUntilSettled(kSettleMilliseconds);
        const uint32_t threads = ProcessThreadCount();
        const uint32_t handles = ProcessHandleCount();
        for (int i = 0; i < kCycles; ++i) {
            const WMIQueryProxy proxy;
            if (c.connectedFirst) {
                ASSERT_TRUE(proxy.WaitUntilSettled(kSettleMilliseconds));
                EXPECT_GE(ProcessThreadCount(), threads + 1);
            }
        }
        EXPECT_EQ(ProcessThreadCount(), threads);
        EXPECT_EQ(ProcessHandleCount(), handles);
    }
}

// A host that unloads the library while an instance lives: the worker keeps
// the library loaded until it ends, instead of waking on unmapped code.
TEST(WMIQueryProxyTest, WorkerKeepsItsLibraryLoaded)
{
    const std::wstring path = BesideTestProgram(L"standins\\proxy_library.dll");
    HMODULE library = ::LoadLibraryW(path.c_str());
    ASSERT_NE(library, nullptr) << ::GetLastError();
    void* proxy = GetEntryPoint<void*()>(library, "StartProxy")();
    ASSERT_NE(proxy, nullptr);
    ::FreeLibrary(library);

    // Still there, so callable; the host takes a reference of its own again
    // for the calls, since the worker's ends with the stop.
    ASSERT_EQ(::GetModuleHandleW(path.c_str()), library);
    ASSERT_EQ(::LoadLibraryW(path.c_str()), library);
    EXPECT_TRUE(GetEntryPoint<bool(void*, unsigned long)>(library, "WaitProxySettled")(proxy, kSettleMilliseconds));
    GetEntryPoint<void(void*)>(library, "StopProxy")(proxy);
    ::FreeLibrary(library);
    EXPECT_EQ(::GetModuleHandleW(path.c_str()), nullptr);
}

namespace {

// Two probes for the suite, one named outside ASCII: each start costs tens
// of milliseconds.
class WMIQueryProxyRequests : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        plain_ = new ProbeProcess();
        wide_ = new ProbeProcess(ProbeProcess::Access::Default, L"-\u00e9\u4e2d");
    }
    static void TearDownTestSuite()
    {
        delete plain_;
        delete wide_;
        plain_ = wide_ = nullptr;
    }

    static ProbeProcess* plain_;
    static ProbeProcess* wide_;
};

ProbeProcess* WMIQueryProxyRequests::plain_ = nullptr;
ProbeProcess* WMIQueryProxyRequests::wide_ = nullptr;

}  // namespace

// Each asked of a new worker at once, so that the request also waits out the
// connection.
TEST_F(WMIQueryProxyRequests, AnswerWithTheIdOfTheProcessFound)
{
    struct Case {
        const char* what;
        const ProbeProcess* probe;
        const char* selects;
    };
    const Case cases[] = {
        {"by name", plain_, "ProcessId"},
        {"by a name outside ASCII", wide_, "ProcessId"},
        {"with every property", plain_, "*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WMIQueryProxy proxy;
        EXPECT_EQ(proxy.ProcessId(), 0u);
        ASSERT_TRUE(Ask(proxy, QueryFor(*c.probe, c.selects)));
        EXPECT_EQ(proxy.ProcessId(), c.probe->ReportedId());
    }
}

// Each request starts from no answer: what the one before found is no
// answer to it.
TEST_F(WMIQueryProxyRequests, QueriesWithoutAnIdAnswerNone)
{
    const struct {
        const char* what;
        std::string query;
    } cases[] = {
        {"nothing matches", "SELECT ProcessId FROM Win32_Process WHERE Name='no such program.exe'"},
        {"malformed", "SELECT ProcessId FROM"},
        {"empty", ""},
        {"unknown class", "SELECT ProcessId FROM Win32_NoSuchClass"},
        {"event query", "SELECT * FROM __InstanceCreationEvent WITHIN 1 WHERE TargetInstance ISA 'Win32_Process'"},
        {"id not selected", QueryFor(*plain_, "Name")},
        {"class without the property", "SELECT * FROM Win32_OperatingSystem"},
    };
    WMIQueryProxy proxy;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Ask(proxy, QueryFor(*plain_)));
        ASSERT_EQ(proxy.ProcessId(), plain_->ReportedId());
        EXPECT_TRUE(Ask(proxy, c.query));
        EXPECT_EQ(proxy.ProcessId(), 0u);
    }
}

// A client that posts a request without collecting the answer to the one
// before: the worker goes on serving.
TEST_F(WMIQueryProxyRequests, AnAnswerNotCollectedEndsNothing)
{
    // A bound that only a worker that stopped serving reaches.
    constexpr ULONGLONG kBoundMilliseconds = 20000;
    const auto waitFor = [](const std::function<bool()>& condition) {
        const ULONGLONG end = ::GetTickCount64() + kBoundMilliseconds;
        while (!condition() && ::GetTickCount64() < end)
            ::Sleep(1);
        return condition();
    };
    WMIQueryProxy proxy;
    // Each query is assigned once the worker has run the one before, which
    // it reads before it sets the id.
    proxy.SetQuery(QueryFor(*wide_));
    ASSERT_TRUE(proxy.PostRequest());
    ASSERT_TRUE(waitFor([&] { return proxy.ProcessId() == wide_->ReportedId(); }));
    proxy.SetQuery(QueryFor(*plain_));
    ASSERT_TRUE(proxy.PostRequest());
    ASSERT_TRUE(waitFor([&] { return proxy.ProcessId() == plain_->ReportedId(); }));
    // Only a request served after those two gives this id; one may meet an
    // answer of theirs on its way, or find one of its own still pending.
    proxy.SetQuery(QueryFor(*wide_));
    EXPECT_TRUE(waitFor([&] {
        return proxy.PostRequest() && proxy.WaitDone() && proxy.ProcessId() == wide_->ReportedId();
    }));
    EXPECT_TRUE(proxy.IsReady());
}

// Alternating, so that an answer left over from an earlier request, or a
// request left unserved, shows as the other probe's id.
TEST_F(WMIQueryProxyRequests, ManyRequestsInARowAreEachAnswered)
{
    WMIQueryProxy proxy;
    const ProbeProcess* const probes[] = {plain_, wide_};
    for (int i = 0; i < 200; ++i) {
        const ProbeProcess& probe = *probes[i % 2];
        ASSERT_TRUE(Ask(proxy, QueryFor(probe))) << i;
        ASSERT_EQ(proxy.ProcessId(), probe.ReportedId()) << i;
    }
}

// Once stopped, a worker ends at its next wake-up and a client waiting for
// an answer learns that none comes instead of waiting for ever.
TEST_F(WMIQueryProxyRequests, RequestsAfterTheStopAreNotAnswered)
{
    for (const StopMoment& c : kStopMoments) {
        SCOPED_TRACE(c.what);
        WMIQueryProxy proxy;
        if (c.connectedFirst) {
            ASSERT_TRUE(Ask(proxy, QueryFor(*wide_)));
        }
        const uint32_t before = proxy.ProcessId();
        proxy.RequestStop();
        EXPECT_FALSE(Ask(proxy, QueryFor(*plain_)));
        EXPECT_FALSE(proxy.IsReady());
        EXPECT_FALSE(Ask(proxy, QueryFor(*plain_)));
        EXPECT_EQ(proxy.ProcessId(), before);
    }
}

// The stop comes with requests outstanding; the worker must still end, and
// give back its thread, so that the destruction returns.
TEST_F(WMIQueryProxyRequests, StopsWithRequestsOutstanding)
{
    struct Case {
        const char* what;
        bool connectedFirst;
        bool secondBehindFirst;
    };
    const Case cases[] = {
        {"request posted while connecting", false, false},
        {"request posted once connected", true, false},
        {"request waiting behind one served", true, true},
    };
    // The first connection of a process loads COM and WMI for good.
    std::make_unique<WMIQueryProxy>()->WaitUntilSettled(kSettleMilliseconds);
    const uint32_t threads = ProcessThreadCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            WMIQueryProxy proxy;
            if (c.connectedFirst) {
                ASSERT_TRUE(proxy.WaitUntilSettled(kSettleMilliseconds));
            }
            proxy.SetQuery(QueryFor(*plain_));
            ASSERT_TRUE(proxy.PostRequest());
            // A second request can be posted once the worker took the first.
            while (c.secondBehindFirst && !proxy.PostRequest())
                ::Sleep(1);
        }
        EXPECT_EQ(ProcessThreadCount(), threads);
    }
}
