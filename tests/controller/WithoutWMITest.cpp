// Run by the entry controller_tests_without_wmi alone, where WMI refuses
// every connection.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "controller/ProcessFinder.h"
#include "controller/WMIQueryProxy.h"
#include "support/ProbeProcess.h"
#include "support/UTF8Text.h"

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
    finder.SetQueryProxy(&proxy);
    EXPECT_EQ(finder.FindProcessIdByPath(WideToUTF8(probe.Path())), probe.ReportedId());
    EXPECT_EQ(finder.FindProcessIdByName(WideToUTF8(probe.FileName())), probe.ReportedId());
    EXPECT_TRUE(proxy.WaitUntilSettled(0));
    EXPECT_FALSE(proxy.IsReady());
}
