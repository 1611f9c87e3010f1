// Process lookups of a controller instance while its WMI worker has not
// settled.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/ConfigMap.h"
#include "controller/TarnelControllerCore.h"
#include "support/ProbeProcess.h"
#include "support/UTF8Text.h"

using sorvic::tarnel::impl::ConfigMap;
using sorvic::tarnel::impl::TarnelControllerCore;
using tnfoundation::testing::ProbeProcess;
using tnfoundation::testing::WideToUTF8;

namespace {

// The loader's lock, held by the calling thread for a scope: no new thread
// gets past its start, so a worker made meanwhile can neither connect nor
// give up until the lock goes.
class HeldLoaderLock {
public:
    HeldLoaderLock()
        : ntdll_(::GetModuleHandleW(L"ntdll.dll")),
          lock_(reinterpret_cast<LockFunction*>(
              reinterpret_cast<void (*)()>(::GetProcAddress(ntdll_, "LdrLockLoaderLock")))),
          unlock_(reinterpret_cast<UnlockFunction*>(
              reinterpret_cast<void (*)()>(::GetProcAddress(ntdll_, "LdrUnlockLoaderLock"))))
    {
        EXPECT_TRUE(lock_ && unlock_);
        held_ = lock_ && unlock_ && lock_(0, nullptr, &cookie_) == 0;
        EXPECT_TRUE(held_);
    }
    ~HeldLoaderLock() { Release(); }
    HeldLoaderLock(const HeldLoaderLock&) = delete;
    HeldLoaderLock& operator=(const HeldLoaderLock&) = delete;

    void Release()
    {
        if (held_)
            unlock_(0, cookie_);
        held_ = false;
    }

private:
    using LockFunction = LONG NTAPI(ULONG flags, ULONG* disposition, ULONG_PTR* cookie);
    using UnlockFunction = LONG NTAPI(ULONG flags, ULONG_PTR cookie);

    HMODULE ntdll_;
    LockFunction* lock_;
    UnlockFunction* unlock_;
    ULONG_PTR cookie_ = 0;
    bool held_ = false;
};

}  // namespace

// The walk needs nothing of the worker: the first lookup of each instance
// finds the process at once, also while the worker is held before it could
// connect.
TEST(CoreLookupTest, FirstLookupOfAnInstanceWaitsForNoWorker)
{
    // A lookup that waited for the worker would wait out a bound of 3 s;
    // the walks themselves take milliseconds.
    constexpr int kInstances = 3;
    constexpr ULONGLONG kWaitedMilliseconds = 3000;
    const ProbeProcess probe;
    const std::string name = WideToUTF8(probe.FileName());
    const ConfigMap config;
    std::vector<std::unique_ptr<TarnelControllerCore>> cores;
    HeldLoaderLock loaderLock;
    const ULONGLONG start = ::GetTickCount64();
    for (int i = 0; i < kInstances; ++i) {
        cores.emplace_back(new TarnelControllerCore(&config));
        EXPECT_TRUE(cores.back()->IsAppRunningByName(name.c_str()));
    }
    const ULONGLONG elapsed = ::GetTickCount64() - start;
    loaderLock.Release();
    EXPECT_LT(elapsed, kInstances * kWaitedMilliseconds / 2);
}
