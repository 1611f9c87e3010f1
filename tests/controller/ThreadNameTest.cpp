/*
 * Names threads and reads the names back as Windows thread descriptions. The fixture replaces the
 * process-wide unhandled-exception filter with one that counts naming exceptions and resumes, so
 * each test can end by expecting a count of 0. One test names short-lived threads directly; the
 * other counts the threads bearing the worker's name before, during and after a proxy's life.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "controller/ThreadName.h"
#include "controller/WMIQueryProxy.h"
#include "support/ThreadDescriptions.h"

using sorvic::tarnel::impl::SetThreadName;
using sorvic::tarnel::impl::WMIQueryProxy;
using tnfoundation::testing::ProcessThreadDescriptions;
using tnfoundation::testing::ThreadDescription;

namespace {

constexpr DWORD kThreadNamingException = 0x406D1388;

// Counts the naming exceptions that nothing handled, which would end a
// process without a debugger, and lets each go on so that the test can
// report it. The process's own last-chance filter is back afterwards.
class ThreadNameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        unhandled_ = 0;
        previous_ = ::SetUnhandledExceptionFilter(CountNaming);
    }
    void TearDown() override { ::SetUnhandledExceptionFilter(previous_); }

    static LONG WINAPI CountNaming(EXCEPTION_POINTERS* exception)
    {
        // Other exceptions go on to the system's normal handling, so a real crash still ends the
        // test program.
        if (exception->ExceptionRecord->ExceptionCode != kThreadNamingException)
            return EXCEPTION_CONTINUE_SEARCH;
        ++unhandled_;
        return EXCEPTION_CONTINUE_EXECUTION;
    }

    // Static because the filter is a plain function without a context, and atomic because it runs
    // on the thread that raised the exception.
    static std::atomic<int> unhandled_;
    LPTOP_LEVEL_EXCEPTION_FILTER previous_ = nullptr;
};

std::atomic<int> ThreadNameTest::unhandled_{0};

}  // namespace

TEST_F(ThreadNameTest, NamesTheCallingThreadAndLeavesNothingUnhandled)
{
    struct Case {
        const char* what;
        const char* name;
        std::wstring description;
    };
    const Case cases[] = {
        {"ASCII", "TarnelCtrlProxy", L"TarnelCtrlProxy"},
        {"UTF-8 beyond ASCII", "caf\xC3\xA9", L"caf\u00E9"},
        {"empty", "", L""},
        {"null leaves the thread as it was", nullptr, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A text no case expects, so that an empty description passes only if it was really read.
        std::wstring description = L"not read";
        std::thread named([&] {
            SetThreadName(c.name);
            description = ThreadDescription(::GetCurrentThread());
        });
        named.join();
        EXPECT_EQ(description, c.description);
    }
    EXPECT_EQ(unhandled_, 0);
}

TEST_F(ThreadNameTest, WorkerThreadCarriesItsName)
{
    const auto workersNamed = [] {
        const auto descriptions = ProcessThreadDescriptions();
        return std::count(descriptions.begin(), descriptions.end(), std::wstring(L"TarnelCtrlProxy"));
    };
    // The starting count is taken first, so threads that already bear the name do not matter.
    const auto before = workersNamed();
    {
        const WMIQueryProxy proxy;
        ASSERT_TRUE(proxy.WaitUntilSettled(10000));
        EXPECT_EQ(workersNamed(), before + 1);
    }
    EXPECT_EQ(workersNamed(), before);
    EXPECT_EQ(unhandled_, 0);
}
