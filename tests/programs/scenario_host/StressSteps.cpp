#include "StressSteps.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Operations.h"

namespace scenario_host {

namespace {

// Churn <source> <target>: the file that Stress's churn thread copies to the
// target and deletes again, over and over.
std::string Churn(Host& host, const Arguments& arguments)
{
    host.churnSource = Path(arguments, 0);
    host.churnTarget = Path(arguments, 1);
    return std::string();
}

// Stress <threads> <iterations> <seconds>: that many threads each run every
// Mix step in turn, the given number of times, while the churn thread adds
// and removes its file. Each thread stops at its first unexpected answer.
// Answers "done", or that threads were still running after the seconds.
std::string Stress(Host& host, const Arguments& arguments)
{
    const unsigned long threads = std::stoul(Word(arguments, 0));
    const unsigned long iterations = std::stoul(Word(arguments, 1));
    const DWORD milliseconds = std::stoul(Word(arguments, 2)) * 1000;
    struct Work {
        Host* host;
        unsigned long thread;
        unsigned long iterations;
        std::atomic<bool>* failed;
    };
    std::atomic<bool> failed{false};
    std::atomic<bool> stop{false};
    const auto worker = [](void* parameter) -> DWORD {
        const Work& work = *static_cast<Work*>(parameter);
        for (unsigned long i = 0; i < work.iterations; ++i) {
            for (const Step& step : work.host->mix) {
                const std::string where = "thread " + std::to_string(work.thread) + " iteration " +
                                          std::to_string(i + 1) + " line " + std::to_string(step.line);
                if (!RunStep(*work.host, where, step)) {
                    *work.failed = true;
                    return 1;
                }
            }
        }
        return 0;
    };
    std::thread churn([&host, &stop] {
        while (!stop.load()) {
            ::CopyFileW(host.churnSource.c_str(), host.churnTarget.c_str(), FALSE);
            ::Sleep(1);
            ::DeleteFileW(host.churnTarget.c_str());
            ::Sleep(1);
        }
    });
    std::vector<Work> works(threads);
    std::vector<Handle> running;
    std::vector<HANDLE> handles;
    for (unsigned long t = 0; t < threads; ++t) {
        works[t] = Work{&host, t + 1, iterations, &failed};
        running.emplace_back(::CreateThread(nullptr, 0, worker, &works[t], 0, nullptr));
        if (!running.back())
            throw std::runtime_error(SystemError("CreateThread"));
        handles.push_back(running.back().get());
    }
    const DWORD waited = ::WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), TRUE,
                                                  milliseconds);
    stop = true;
    churn.join();
    if (waited == WAIT_TIMEOUT) {
        // Threads that hang in the library cannot be ended cleanly.
        std::printf("Stress: threads still running after %lu s\n", milliseconds / 1000);
        std::fflush(stdout);
        std::_Exit(1);
    }
    return failed ? "failed" : "done";
}

}  // namespace

void AddStressSteps(OperationTable& table)
{
    table.insert({
        {"Churn", Churn},
        {"Stress", Stress},
    });
}

}  // namespace scenario_host
