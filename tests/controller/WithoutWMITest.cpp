// Run by the entry controller_tests_without_wmi alone, where WMI refuses
// every connection.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "controller/ProcessFinder.h"
#include "controller/ProxyRequests.h"
#include "controller/WMIQueryProxy.h"
#include "support/ProbeProcess.h"
#include "support/UTF8Text.h"

using proxyrequests::Ask;
using proxyrequests::QueryFor;
using sorvic::tarnel::impl::ProcessFinder;
using sorvic::tarnel::impl::WMIQueryProxy;
using tnfoundation::testing::ProbeProcess;
using tnfoundation::testing::WideToUTF8;

TEST(WithoutWMITest, WorkerSettlesNotReady)
{
    const WMIQueryProxy proxy;
    ASSERT_TRUE(proxy.WaitUntilSettled(10000));
    EXPECT_FALSE(proxy.IsReady());
}

TEST(WithoutWMITest, LookupsStillFindProcesses)
{
    const ProbeProcess probe;
    const WMIQueryProxy proxy;
    ProcessFinder finder;
    // While the worker tries to connect, and once it has given up.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(finder.FindProcessIdByPath(WideToUTF8(probe.Path())), probe.ReportedId());
        EXPECT_EQ(finder.FindProcessIdByName(WideToUTF8(probe.FileName())), probe.ReportedId());
        ASSERT_TRUE(proxy.WaitUntilSettled(10000));
        EXPECT_FALSE(proxy.IsReady());
    }
}

// The worker that could not connect has ended: a client learns that no
// answer comes instead of waiting for ever, whether it asks before or after
// the worker gave up.
TEST(WithoutWMITest, RequestsAreNotAnsweredAndChangeNothing)
{
    struct Case {
        const char* what;
        bool settledFirst;
    };
    const Case cases[] = {
        {"asked at once", false},
        {"asked once settled", true},
    };
    const ProbeProcess probe;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WMIQueryProxy proxy;
        if (c.settledFirst) {
            ASSERT_TRUE(proxy.WaitUntilSettled(10000));
        }
        EXPECT_FALSE(Ask(proxy, QueryFor(probe)));
        EXPECT_FALSE(Ask(proxy, QueryFor(probe)));
        EXPECT_EQ(proxy.ProcessId(), 0u);
    }
}
