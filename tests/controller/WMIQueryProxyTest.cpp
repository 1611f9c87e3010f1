#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "catalogue/LibraryLoading.h"
#include "controller/WMIQueryProxy.h"
#include "support/HandleCount.h"
#include "support/TestPaths.h"

using sorvic::tarnel::impl::WMIQueryProxy;
using tnfoundation::testing::BesideTestProgram;
using tnfoundation::testing::ProcessHandleCount;
using tnfoundation::testing::ProcessThreadCount;

namespace {

// Far beyond the connection's tens of milliseconds.
constexpr DWORD kSettleMilliseconds = 10000;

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
    struct Case {
        const char* what;
        bool connectedFirst;
    };
    const Case cases[] = {
        {"stopped once connected", true},
        {"stopped while connecting", false},
    };
    constexpr int kCycles = 20;
    for (const Case& c : cases) {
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
