#include "InterfaceSteps.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>
#include <type_traits>
#include <vector>

#include "support/PlatformRefusal.h"

namespace scenario_host {

namespace {

// Stands in out-parameters, so that an answer can tell whether the library
// wrote them.
char gTextSentinel[] = "sentinel";
char* gListSentinel[1] = {gTextSentinel};
constexpr size_t kCountSentinel = 0x5e17;

std::string TextState(const char* text)
{
    if (text == gTextSentinel)
        return "(untouched)";
    return text ? Quoted(text) : "(null)";
}

std::string ListState(char** list, size_t count)
{
    if (list == gListSentinel)
        return "(untouched)";
    if (!list)
        return "(null)";
    std::string text = "[";
    for (size_t i = 0; i < count; ++i)
        text += (i ? ", " : "") + Quoted(list[i]);
    return text + "]";
}

std::string CountState(size_t count)
{
    return count == kCountSentinel ? "(untouched)" : std::to_string(count);
}

// Operations with a specifier text and a bool or number answer.
template <class Result>
Operation OfSpecifier(Result (ITarnelController::*operation)(const char*))
{
    return [operation](Host& host, const Arguments& arguments) {
        const Result result = (Controller(host).*operation)(Text(arguments, 0));
        if constexpr (std::is_same<Result, bool>::value)
            return Bool(result);
        else
            return std::to_string(result);
    };
}

// LaunchApp, LaunchAppEx: <specifier> <shown|minimised> <argument text>.
// A launch that the platform refused (see StartDespitePlatformRefusals) is
// made again; any other false answer is the answer.
Operation Launch(bool (ITarnelController::*launch)(const char*, bool, const char*))
{
    return [launch](Host& host, const Arguments& arguments) {
        ITarnelController& controller = Controller(host);
        const char* specifier = Text(arguments, 0);
        const std::string what = std::string("launch of ") + (specifier ? specifier : "(null)");
        return Bool(tnfoundation::testing::StartDespitePlatformRefusals(what.c_str(), [&] {
            return (controller.*launch)(specifier, Is(arguments, 1, "shown"), Text(arguments, 2));
        }));
    };
}

// GetAppPath, GetAppPathEx: <specifier> [out|keep|(null)]. Answers the result
// and what *outPath holds; releases it unless it is kept.
Operation PathOf(bool (ITarnelController::*get)(const char*, char**), ReleasePath release)
{
    return [get, release](Host& host, const Arguments& arguments) {
        ITarnelController& controller = Controller(host);
        const bool none = arguments.size() > 1 && !arguments[1];
        char* path = gTextSentinel;
        const bool found = (controller.*get)(Text(arguments, 0), none ? nullptr : &path);
        if (none)
            return Bool(found);
        const std::string answer = Bool(found) + " " + TextState(path);
        if (path == gTextSentinel)
            return answer;
        if (Is(arguments, 1, "keep")) {
            host.kept.path = path;
            host.kept.releasePath = release;
        } else {
            (controller.*release)(path);
        }
        return answer;
    };
}

// GetTargetSpecifiers, GetTargetSpecifiersEx: [out|keep|(null)] [out|(null)]
// for the list and the count. Answers the result and what the out-parameters
// hold; releases the list unless it is kept.
Operation ListOf(bool (ITarnelController::*get)(char***, size_t*), ReleaseList release)
{
    return [get, release](Host& host, const Arguments& arguments) {
        ITarnelController& controller = Controller(host);
        const bool noList = arguments.size() > 0 && !arguments[0];
        const bool noCount = arguments.size() > 1 && !arguments[1];
        char** list = gListSentinel;
        size_t count = kCountSentinel;
        const bool found = (controller.*get)(noList ? nullptr : &list, noCount ? nullptr : &count);
        std::string answer = Bool(found);
        if (!noList)
            answer += " " + ListState(list, count);
        if (!noCount)
            answer += " " + CountState(count);
        if (list == gListSentinel)
            return answer;
        if (Is(arguments, 0, "keep")) {
            host.kept.list = list;
            host.kept.count = count;
            host.kept.releaseList = release;
        } else {
            (controller.*release)(list, count);
        }
        return answer;
    };
}

// ReleaseAppPath (null), ReleaseTargetSpecifiers (null) <count> and their
// kin: the release operations given nothing.
Operation ReleaseNothing(ReleasePath release)
{
    return [release](Host& host, const Arguments&) {
        (Controller(host).*release)(nullptr);
        return std::string();
    };
}

Operation ReleaseNoList(ReleaseList release)
{
    return [release](Host& host, const Arguments& arguments) {
        (Controller(host).*release)(nullptr, std::stoul(Word(arguments, 1)));
        return std::string();
    };
}

// GetInstance [(null)]: the code, and for a success whether the pointer is
// the one the previous success gave ("0 same") or another ("0 new").
std::string GetInstance(Host& host, const Arguments& arguments)
{
    if (arguments.size() > 0 && !arguments[0])
        return std::to_string(ITarnelController::GetInstance(nullptr));
    ITarnelController* controller = nullptr;
    const TarnelControlErrorCode code = ITarnelController::GetInstance(&controller);
    if (code != TarnelControlSuccess)
        return std::to_string(code);
    return controller == host.controller.exchange(controller) ? "0 same" : "0 new";
}

std::string ReleaseInstance(Host&, const Arguments&)
{
    ITarnelController::ReleaseInstance();
    return std::string();
}

// SetConfigEx [(no array)|<key> <value>...]: the array of the pairs given,
// ended by a null key.
std::string SetConfigEx(Host&, const Arguments& arguments)
{
    if (Is(arguments, 0, "(no array)"))
        return std::to_string(ITarnelController::SetConfigEx(nullptr));
    std::vector<const char*> pairs;
    for (size_t i = 0; i < arguments.size(); ++i)
        pairs.push_back(Text(arguments, i));
    pairs.push_back(nullptr);
    return std::to_string(ITarnelController::SetConfigEx(pairs.data()));
}

// SetConfigExRace <key> <value>...: one thread per value, let go at once,
// each configuring the key with its value. Answers the codes in ascending
// order with how many threads got each ("0x1 1x15"); stores the value of
// the thread that succeeded as ${winner}.
std::string SetConfigExRace(Host& host, const Arguments& arguments)
{
    const std::string key = Word(arguments, 0);
    const size_t racers = arguments.size() - 1;
    std::vector<TarnelControlErrorCode> codes(racers);
    std::atomic<size_t> waiting{racers};
    std::vector<std::thread> threads;
    for (size_t i = 0; i < racers; ++i) {
        threads.emplace_back([&, i] {
            const char* pairs[] = {key.c_str(), Text(arguments, i + 1), nullptr};
            // All threads ready before any calls.
            --waiting;
            while (waiting.load() > 0)
                std::this_thread::yield();
            codes[i] = ITarnelController::SetConfigEx(pairs);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::map<int, int> counts;
    for (size_t i = 0; i < racers; ++i) {
        ++counts[codes[i]];
        if (codes[i] == TarnelControlSuccess)
            host.values["winner"] = Word(arguments, i + 1);
    }
    std::string answer;
    for (const auto& count : counts)
        answer += (answer.empty() ? "" : " ") + std::to_string(count.first) + "x" + std::to_string(count.second);
    return answer;
}

// GetConfig [out|(null)] [out|(null)]: the code and what each out-parameter
// holds; "same" when both point to one text.
std::string GetConfig(Host&, const Arguments& arguments)
{
    const bool noFirst = arguments.size() > 0 && !arguments[0];
    const bool noSecond = arguments.size() > 1 && !arguments[1];
    char* first = gTextSentinel;
    char* second = gTextSentinel;
    std::string answer =
        std::to_string(ITarnelController::GetConfig(noFirst ? nullptr : &first, noSecond ? nullptr : &second));
    if (!noFirst)
        answer += " " + TextState(first);
    if (!noSecond)
        answer += " " + TextState(second);
    if (!noFirst && !noSecond && first == second && first != gTextSentinel)
        answer += " same";
    return answer;
}

std::string SetConfig(Host&, const Arguments& arguments)
{
    return std::to_string(ITarnelController::SetConfig(Text(arguments, 0), Text(arguments, 1)));
}

// Kept: the kept path and list as GetAppPath and GetTargetSpecifiers answer them.
std::string ShowKept(Host& host, const Arguments&)
{
    return TextState(host.kept.path) + " " + ListState(host.kept.list, host.kept.count);
}

// ScrubHeap: takes memory of many sizes from the heap that the library's
// results come from, fills it with "~" and gives it back, so that a result
// whose memory had been freed reads so.
std::string ScrubHeap(Host&, const Arguments&)
{
    std::vector<void*> blocks;
    for (int round = 0; round < 4; ++round) {
        for (size_t size = 8; size <= 4096; size += 8) {
            if (void* block = std::malloc(size)) {
                std::memset(block, '~', size);
                blocks.push_back(block);
            }
        }
    }
    for (void* block : blocks)
        std::free(block);
    return std::string();
}

// ReleaseKept [thread]: gives the kept results back through the instance
// taken last, on this thread or on a new one.
std::string ReleaseKept(Host& host, const Arguments& arguments)
{
    ITarnelController& controller = Controller(host);
    const Kept kept = host.kept;
    host.kept = Kept();
    const auto release = [&controller, kept] {
        if (kept.releasePath)
            (controller.*kept.releasePath)(kept.path);
        if (kept.releaseList)
            (controller.*kept.releaseList)(kept.list, kept.count);
    };
    if (Is(arguments, 0, "thread"))
        std::thread(release).join();
    else
        release();
    return std::string();
}

}  // namespace

void AddInterfaceSteps(OperationTable& table)
{
    table.insert({
        // The exported static functions.
        {"GetInstance", GetInstance},
        {"ReleaseInstance", ReleaseInstance},
        {"SetConfigEx", SetConfigEx},
        {"SetConfigExRace", SetConfigExRace},
        {"GetConfig", GetConfig},
        {"SetConfig", SetConfig},
        // The operations of the instance taken last.
        {"LaunchApp", Launch(&ITarnelController::LaunchApp)},
        {"IsAppInstalled", OfSpecifier(&ITarnelController::IsAppInstalled)},
        {"IsAppRunning", OfSpecifier(&ITarnelController::IsAppRunning)},
        {"IsAppRunningByName", OfSpecifier(&ITarnelController::IsAppRunningByName)},
        {"GetAppPath", PathOf(&ITarnelController::GetAppPath, &ITarnelController::ReleaseAppPath)},
        {"ReleaseAppPath", ReleaseNothing(&ITarnelController::ReleaseAppPath)},
        {"GetTargetSpecifiers",
         ListOf(&ITarnelController::GetTargetSpecifiers, &ITarnelController::ReleaseTargetSpecifiers)},
        {"ReleaseTargetSpecifiers", ReleaseNoList(&ITarnelController::ReleaseTargetSpecifiers)},
        {"GetProcessId", OfSpecifier(&ITarnelController::GetProcessId)},
        {"LaunchAppEx", Launch(&ITarnelController::LaunchAppEx)},
        {"IsAppRunningEx", OfSpecifier(&ITarnelController::IsAppRunningEx)},
        {"GetProcessIdEx", OfSpecifier(&ITarnelController::GetProcessIdEx)},
        {"IsAppInstalledEX", OfSpecifier(&ITarnelController::IsAppInstalledEX)},
        {"GetAppPathEx", PathOf(&ITarnelController::GetAppPathEx, &ITarnelController::ReleaseAppPathEx)},
        {"ReleaseAppPathEx", ReleaseNothing(&ITarnelController::ReleaseAppPathEx)},
        {"GetTargetSpecifiersEx",
         ListOf(&ITarnelController::GetTargetSpecifiersEx, &ITarnelController::ReleaseTargetSpecifiersEx)},
        {"ReleaseTargetSpecifiersEx", ReleaseNoList(&ITarnelController::ReleaseTargetSpecifiersEx)},
        // Results held across steps.
        {"Kept", ShowKept},
        {"ReleaseKept", ReleaseKept},
        {"ScrubHeap", ScrubHeap},
    });
}

}  // namespace scenario_host
