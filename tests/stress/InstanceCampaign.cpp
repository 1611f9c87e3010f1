// GetInstance and ReleaseInstance cycles: each builds the instance (its worker
// thread, both run-time libraries), answers a few operations and ends it;
// every tenth cycle sixteen threads take and give back the instance at once.
// After every cycle no worker thread may be left; at the end the handles and
// private bytes must be back at their start.
//
// The stand-ins' statically linked C++ run-time keeps some memory and handles
// each time it is loaded afresh, which a real family library need not do:
// this program holds a reference to each stand-in for the whole run, so that
// the figures are the library's own. When it lets them go at the end they
// must unload, which shows that the library gave back every reference it
// took.
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Campaigns.h"
#include "CatalogueText.h"
#include "HostCalls.h"
#include "HostScene.h"
#include "Oracle.h"
#include "support/HandleCount.h"
#include "support/VeskStandInCopy.h"

namespace stress {

namespace {

using tnfoundation::testing::VeskLine;

constexpr unsigned kThreadsAtOnce = 16;

// Lets every thread go at the same moment.
class StartingLine
{
public:
    explicit StartingLine(unsigned threads) : waiting_(threads) {}

    void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (--waiting_ == 0)
            ready_.notify_all();
        else
            ready_.wait(lock, [this] { return waiting_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    unsigned waiting_;
};

class InstanceRun
{
public:
    explicit InstanceRun(ChildRun& run) : run_(run)
    {
        scene_.Database().WriteData(VeskLine({"config-time", "1"}) +
                                    DatabaseText({{"app", "1.0", "", "", "C:\\nowhere\\app.exe"}}));
        scene_.WriteManifest(Specifiers::User, L"tool.xml",
                             ManifestText({"tool", "2", "", "", "C:\\nowhere\\tool.exe"}));
        scene_.Installer().WriteList(ProductsText({{"ABC", "1", "", "", "C:\\nowhere\\abc.exe"}}));
    }

    int Run()
    {
        if (!Ready(run_, scene_, nullptr))
            return run_.Finish();
        const std::wstring libraries[] = {scene_.Database().LibraryPath(), scene_.Installer().LibraryPath()};
        std::vector<HMODULE> pins;
        for (const std::wstring& library : libraries)
            pins.push_back(::LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
        // Cycles of each form first: the platform keeps the stacks of the
        // first threads, the database stand-in its last 8 closed sessions.
        Random warmUp(run_.Arguments().seed);
        for (int i = 0; i < 8; ++i)
            Cycle(warmUp, run_.Arguments().first, false);
        Cycle(warmUp, run_.Arguments().first, true);
        threads_ = tnfoundation::testing::ProcessThreadCount();
        // Between cycles no instance lives: nothing to settle.
        ForEachInput(run_, 0, [&](uint64_t index, Random& random) { Cycle(random, index, index % 10 == 9); }, [] {});
        for (HMODULE pin : pins)
            ::FreeLibrary(pin);
        for (const std::wstring& library : libraries) {
            if (::GetModuleHandleW(library.c_str()))
                run_.Fail(run_.Arguments().first, "a run-time library stays loaded after the last cycle", "");
        }
        return run_.Finish();
    }

private:
    void Cycle(Random& random, uint64_t index, bool together)
    {
        if (!together) {
            Use(random.Next(), index);
        } else {
            StartingLine line(kThreadsAtOnce);
            std::vector<std::thread> threads;
            for (unsigned t = 0; t < kThreadsAtOnce; ++t) {
                threads.emplace_back([&, seed = random.Next()] {
                    line.Wait();
                    Use(seed, index);
                });
            }
            for (std::thread& thread : threads)
                thread.join();
        }
        const uint32_t threads = tnfoundation::testing::ProcessThreadCount();
        if (threads_ && threads != threads_)
            run_.Fail(index, std::to_string(threads) + " threads after the cycle, " + std::to_string(threads_) +
                                 " before", together ? "sixteen threads at once" : "one thread");
    }

    // Takes the instance, asks it, gives it back.
    void Use(uint64_t seed, uint64_t index)
    {
        Random random(seed);
        std::string wrong;
        ITarnelController* controller = nullptr;
        if (ITarnelController::GetInstance(&controller) != TarnelControlSuccess || !controller) {
            run_.Fail(index, "GetInstance failed", "");
            return;
        }
        for (int i = random.Between(1, 3); i > 0; --i) {
            switch (random.Below(5)) {
            case 0:
                if (!controller->IsAppInstalled("app") || !controller->IsAppInstalled("tool-2"))
                    wrong += "IsAppInstalled false; ";
                break;
            case 1:
                if (AppPath(*controller, "ABC", true, wrong) != "C:\\nowhere\\abc.exe")
                    wrong += "GetAppPathEx wrong; ";
                break;
            case 2: {
                const std::vector<std::string> listed = Sorted(TargetSpecifiers(*controller, false, wrong));
                if (listed != std::vector<std::string>{"app-1.0", "tool-2"})
                    wrong += "listed " + Joined(listed) + "; ";
                break;
            }
            case 3:
                // A fresh instance's first process lookup waits for its worker.
                if (random.OneIn(8) && controller->IsAppRunning("app"))
                    wrong += "a path that is no program runs; ";
                break;
            default:
                if (random.OneIn(8) && !controller->IsAppRunningByName("tarnel_stress.exe"))
                    wrong += "IsAppRunningByName of this program false; ";
                break;
            }
        }
        ITarnelController::ReleaseInstance();
        if (!wrong.empty())
            run_.Fail(index, wrong, "");
    }

    ChildRun& run_;
    HostScene scene_;
    uint32_t threads_ = 0;
};

}  // namespace

int RunInstanceCampaign(ChildRun& run)
{
    return InstanceRun(run).Run();
}

}  // namespace stress
