// A host of TarnelControl.dll for the interface tests. It links the import
// library alone and sees the public header alone, as a host does, and runs in
// a process of its own, since configuration and the instance are
// process-wide:
//
//   scenario_host <script file> [<checkpoint event name>]
//
// runs the steps of the script through the exported interface and prints one
// line per answer that was not an expected one (and the figures of
// Benchmark, and a line "note: ..." for each launch it made again). Exit
// code 0 when every answer was expected, 1 when one was not, 2 when the
// script cannot be read.
//
// A script is UTF-8 text, one step a line, the fields separated by tabs:
//
//   <operation> <argument>... [-> <expected answer>...]
//
// "(null)" stands for a null pointer, "${name}" for a value that a step
// stored. With several expected answers any one of them may come; a step
// without "->" has its answer ignored. A line "Mix <operation> ..." holds a
// step for Stress to run rather than one to run now. The operations and the
// form of their answers are the table of Operations() below.
#include <TarnelControl.h>

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "support/HandleCount.h"
#include "support/PlatformRefusal.h"

using sorvic::tarnel::api5::ITarnelController;

namespace {

using Argument = std::optional<std::string>;
using Arguments = std::vector<Argument>;

struct HandleClose {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleClose>;

std::wstring Wide(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], size);
    return wide;
}

std::string SystemError(const std::string& call)
{
    return call + " failed with " + std::to_string(::GetLastError());
}

// The argument's text; a null pointer for "(null)".
const char* Text(const Arguments& arguments, size_t index)
{
    if (index >= arguments.size())
        throw std::runtime_error("argument " + std::to_string(index + 1) + " is missing");
    return arguments[index] ? arguments[index]->c_str() : nullptr;
}

// An argument that must be there and not be "(null)".
std::string Word(const Arguments& arguments, size_t index)
{
    const char* text = Text(arguments, index);
    if (!text)
        throw std::runtime_error("argument " + std::to_string(index + 1) + " may not be (null)");
    return text;
}

// Whether an optional argument is there and the given word.
bool Is(const Arguments& arguments, size_t index, const char* word)
{
    return index < arguments.size() && arguments[index] && *arguments[index] == word;
}

std::string Bool(bool value)
{
    return value ? "true" : "false";
}

std::string Quoted(const char* text)
{
    return "\"" + std::string(text) + "\"";
}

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

using ReleasePath = void (ITarnelController::*)(char*);
using ReleaseList = void (ITarnelController::*)(char**, size_t);

// Results the host holds on to instead of releasing them at once, and the
// operations that release them.
struct Kept {
    char* path = nullptr;
    ReleasePath releasePath = nullptr;
    char** list = nullptr;
    size_t count = 0;
    ReleaseList releaseList = nullptr;
};

// What the steps share.
struct Host {
    // The pointer the last GetInstance gave.
    std::atomic<ITarnelController*> controller{nullptr};
    std::map<std::string, std::string> values;
    std::vector<Handle> held;  // files held open by Hold
    Kept kept;
    Handle checkpoint;
    Handle resume;
    // The steps that Stress mixes, and the file that its churn thread adds
    // and removes.
    struct MixStep {
        size_t line;
        std::string operation;
        Arguments arguments;
        std::vector<std::string> expected;
    };
    std::vector<MixStep> mix;
    std::wstring churnSource;
    std::wstring churnTarget;
};

ITarnelController& Controller(Host& host)
{
    ITarnelController* controller = host.controller.load();
    if (!controller)
        throw std::runtime_error("no instance was taken");
    return *controller;
}

using Operation = std::function<std::string(Host&, const Arguments&)>;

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

// Checkpoint: lets the test that started this host look at it (its threads
// and handles), and goes on when it has.
std::string Checkpoint(Host& host, const Arguments&)
{
    if (!host.checkpoint)
        throw std::runtime_error("no checkpoint events were given");
    if (!::SetEvent(host.checkpoint.get()))
        throw std::runtime_error(SystemError("SetEvent"));
    if (::WaitForSingleObject(host.resume.get(), 30000) != WAIT_OBJECT_0)
        throw std::runtime_error("the test did not let the host go on");
    return std::string();
}

std::wstring Path(const Arguments& arguments, size_t index)
{
    return Wide(Word(arguments, index));
}

std::string ReadWhole(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + std::string(path.begin(), path.end()));
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Copy <from> <to>, Move <from> <to>, Delete <path>: file operations between
// calls; each must succeed.
std::string Copy(Host&, const Arguments& arguments)
{
    if (!::CopyFileW(Path(arguments, 0).c_str(), Path(arguments, 1).c_str(), FALSE))
        throw std::runtime_error(SystemError("CopyFileW"));
    return std::string();
}

std::string Move(Host&, const Arguments& arguments)
{
    if (!::MoveFileW(Path(arguments, 0).c_str(), Path(arguments, 1).c_str()))
        throw std::runtime_error(SystemError("MoveFileW"));
    return std::string();
}

std::string Delete(Host&, const Arguments& arguments)
{
    if (!::DeleteFileW(Path(arguments, 0).c_str()))
        throw std::runtime_error(SystemError("DeleteFileW"));
    return std::string();
}

// Hold <path>: creates the file and holds it open without sharing, as a
// program still writing it would. WriteHeld <from>: writes the bytes of a
// file into the file held last and closes it.
std::string Hold(Host& host, const Arguments& arguments)
{
    const HANDLE file = ::CreateFileW(Path(arguments, 0).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error(SystemError("CreateFileW"));
    host.held.emplace_back(file);
    return std::string();
}

std::string WriteHeld(Host& host, const Arguments& arguments)
{
    if (host.held.empty())
        throw std::runtime_error("no file is held");
    const std::string bytes = ReadWhole(Path(arguments, 0));
    DWORD written = 0;
    if (!::WriteFile(host.held.back().get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        throw std::runtime_error(SystemError("WriteFile"));
    host.held.pop_back();
    return std::string();
}

// WriteInPlace <from> <to>: writes the bytes of a file over an existing one,
// as a writer that lets others read meanwhile does, and sets the folder's
// last-write time back, so that only the file itself shows the change.
std::string WriteInPlace(Host&, const Arguments& arguments)
{
    const std::wstring target = Path(arguments, 1);
    const std::wstring folder = target.substr(0, target.find_last_of(L'\\'));
    const HANDLE folderHandle = ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folderHandle == INVALID_HANDLE_VALUE)
        throw std::runtime_error(SystemError("CreateFileW"));
    const Handle folderHeld(folderHandle);
    FILETIME folderTime = {};
    if (!::GetFileTime(folderHandle, nullptr, nullptr, &folderTime))
        throw std::runtime_error(SystemError("GetFileTime"));
    const std::string bytes = ReadWhole(Path(arguments, 0));
    const HANDLE file = ::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error(SystemError("CreateFileW"));
    {
        const Handle written(file);
        DWORD count = 0;
        if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr) ||
            count != bytes.size())
            throw std::runtime_error(SystemError("WriteFile"));
    }
    if (!::SetFileTime(folderHandle, nullptr, nullptr, &folderTime))
        throw std::runtime_error(SystemError("SetFileTime"));
    return std::string();
}

// CurrentFolder <path>: makes a folder the process's current one, as a host
// does that opens a document there.
std::string CurrentFolder(Host&, const Arguments& arguments)
{
    if (!::SetCurrentDirectoryW(Path(arguments, 0).c_str()))
        throw std::runtime_error(SystemError("SetCurrentDirectoryW"));
    return std::string();
}

// AwaitEvent <name>: waits (boundedly) for a named event to be set.
// SignalEvent <name>: sets one.
std::string AwaitEvent(Host&, const Arguments& arguments)
{
    const Handle event(::OpenEventW(SYNCHRONIZE, FALSE, Path(arguments, 0).c_str()));
    if (!event)
        throw std::runtime_error(SystemError("OpenEventW"));
    if (::WaitForSingleObject(event.get(), 20000) != WAIT_OBJECT_0)
        throw std::runtime_error("the event was not set within 20 s");
    return std::string();
}

std::string SignalEvent(Host&, const Arguments& arguments)
{
    const Handle event(::OpenEventW(EVENT_MODIFY_STATE, FALSE, Path(arguments, 0).c_str()));
    if (!event || !::SetEvent(event.get()))
        throw std::runtime_error(SystemError("SetEvent"));
    return std::string();
}

// Store <name> <file>: stores the first line of a file as ${name}.
std::string Store(Host& host, const Arguments& arguments)
{
    const std::string bytes = ReadWhole(Path(arguments, 1));
    host.values[Word(arguments, 0)] = bytes.substr(0, bytes.find_first_of("\r\n"));
    return std::string();
}

// AwaitExit <process id>: waits (boundedly) until the process has ended.
std::string AwaitExit(Host&, const Arguments& arguments)
{
    const Handle process(::OpenProcess(SYNCHRONIZE, FALSE, std::stoul(Word(arguments, 0))));
    if (process && ::WaitForSingleObject(process.get(), 20000) != WAIT_OBJECT_0)
        throw std::runtime_error("the process did not end within 20 s");
    return std::string();
}

// LoadsLibrary <file name>: whether the system loads it into this process.
std::string LoadsLibrary(Host&, const Arguments& arguments)
{
    const HMODULE module = ::LoadLibraryW(Path(arguments, 0).c_str());
    if (module)
        ::FreeLibrary(module);
    return Bool(module != nullptr);
}

// Churn <source> <target>: the file that Stress's churn thread copies to the
// target and deletes again, over and over.
std::string Churn(Host& host, const Arguments& arguments)
{
    host.churnSource = Path(arguments, 0);
    host.churnTarget = Path(arguments, 1);
    return std::string();
}

// The mean time of one call of body, in nanoseconds: the fastest of rounds
// of calls calls, since the system's noise is larger than the differences.
template <class Body>
double Nanoseconds(int calls, Body body)
{
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i)
            body();
        const std::chrono::duration<double, std::nano> taken = std::chrono::steady_clock::now() - start;
        best = std::min(best, taken.count() / calls);
    }
    return best;
}

// The id of the first process of a fresh snapshot for which match is true.
template <class Match>
DWORD BareWalk(Match match)
{
    const Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        if (match(entry))
            return entry.th32ProcessID;
    }
    return 0;
}

void PrintRatio(const char* what, double library, const char* bare, double bareTime)
{
    std::printf("%-44s %10.0f ns  %5.2f x bare\n", what, library, library / bareTime);
    std::printf("  bare: %-37s %10.0f ns\n", bare, bareTime);
}

// Benchmark <running specifier> <its executable's name> <its path> <installed
// specifier> <configuration-database library> <watched folders>...: prints
// the three figures beside the system work each cannot avoid, measured in the
// same run. The state must stay unchanged while it runs.
std::string Benchmark(Host& host, const Arguments& arguments)
{
    ITarnelController& controller = Controller(host);
    const char* running = Text(arguments, 0);
    const std::string name = Word(arguments, 1);
    const std::wstring wideName = Wide(name);
    const std::wstring widePath = Path(arguments, 2);
    const char* installed = Text(arguments, 3);
    const HMODULE database = ::GetModuleHandleW(Path(arguments, 4).c_str());
    using TimeFunction = int(uint32_t*);
    const auto configTime = reinterpret_cast<TimeFunction*>(
        reinterpret_cast<void (*)()>(::GetProcAddress(database, "zrkGetLastModTime")));
    const auto productTime = reinterpret_cast<TimeFunction*>(
        reinterpret_cast<void (*)()>(::GetProcAddress(database, "zltGetLastModTime")));
    if (!configTime || !productTime)
        throw std::runtime_error("the configuration-database library is not loaded");
    std::vector<std::wstring> folders;
    for (size_t i = 5; i < arguments.size(); ++i)
        folders.push_back(Path(arguments, i));
    if (!controller.IsAppRunningByName(name.c_str()) || !controller.IsAppRunning(running) ||
        !controller.IsAppInstalled(installed))
        throw std::runtime_error("the state to measure is not there");

    const double byName = Nanoseconds(100, [&] { controller.IsAppRunningByName(name.c_str()); });
    const double bareByName = Nanoseconds(100, [&] {
        BareWalk([&](const PROCESSENTRY32W& entry) { return wideName == entry.szExeFile; });
    });
    const double byPath = Nanoseconds(20, [&] { controller.IsAppRunning(running); });
    const double bareByPath = Nanoseconds(20, [&] {
        BareWalk([&](const PROCESSENTRY32W& entry) {
            const Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
            wchar_t image[MAX_PATH];
            DWORD size = MAX_PATH;
            return process && ::QueryFullProcessImageNameW(process.get(), 0, image, &size) &&
                   ::_wcsicmp(image, widePath.c_str()) == 0;
        });
    });
    const double unchanged = Nanoseconds(400, [&] { controller.IsAppInstalled(installed); });
    // Two time reads of the library, then an attribute read or two per
    // watched folder: the change tests' part that no implementation avoids.
    const double bareUnchanged = Nanoseconds(400, [&] {
        uint32_t time = 0;
        configTime(&time);
        productTime(&time);
        for (const std::wstring& folder : folders) {
            WIN32_FILE_ATTRIBUTE_DATA attributes;
            ::GetFileAttributesW(folder.c_str());
            ::GetFileAttributesExW(folder.c_str(), GetFileExInfoStandard, &attributes);
        }
    });
    PrintRatio("IsAppRunningByName", byName, "one process walk", bareByName);
    PrintRatio("IsAppRunning", byPath, "walk, open, image query", bareByPath);
    PrintRatio("IsAppInstalled, unchanged state", unchanged, "library times, folder attributes", bareUnchanged);
    return "done";
}

// Run steps of the table below.
std::string Cycles(Host& host, const Arguments& arguments);
std::string HeapSteady(Host& host, const Arguments& arguments);
std::string Stress(Host& host, const Arguments& arguments);

const std::map<std::string, Operation>& Operations()
{
    static const std::map<std::string, Operation> operations = {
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
        // The world around the calls.
        {"Checkpoint", Checkpoint},
        {"Cycles", Cycles},
        {"HeapSteady", HeapSteady},
        {"Copy", Copy},
        {"Move", Move},
        {"Delete", Delete},
        {"CurrentFolder", CurrentFolder},
        {"Hold", Hold},
        {"WriteHeld", WriteHeld},
        {"WriteInPlace", WriteInPlace},
        {"AwaitEvent", AwaitEvent},
        {"SignalEvent", SignalEvent},
        {"Store", Store},
        {"AwaitExit", AwaitExit},
        {"LoadsLibrary", LoadsLibrary},
        {"Churn", Churn},
        {"Stress", Stress},
        {"Benchmark", Benchmark},
    };
    return operations;
}

const Operation& Named(const std::string& name)
{
    const auto found = Operations().find(name);
    if (found == Operations().end())
        throw std::runtime_error("no such operation");
    return found->second;
}

// The text with every "${name}" replaced by the stored value.
std::string Substituted(const Host& host, std::string text)
{
    for (size_t start = text.find("${"); start != std::string::npos; start = text.find("${", start)) {
        const size_t end = text.find('}', start);
        if (end == std::string::npos)
            break;
        const auto value = host.values.find(text.substr(start + 2, end - start - 2));
        if (value == host.values.end())
            throw std::runtime_error("nothing is stored as " + text.substr(start, end - start + 1));
        text.replace(start, end - start + 1, value->second);
        start += value->second.size();
    }
    return text;
}

std::string Described(const std::string& operation, const Arguments& arguments)
{
    std::string text = operation + "(";
    for (size_t i = 0; i < arguments.size(); ++i)
        text += (i ? ", " : "") + (arguments[i] ? Quoted(arguments[i]->c_str()) : std::string("NULL"));
    return text + ")";
}

// Runs one step; false, with a line printed, when its answer was not an
// expected one or it could not be run.
bool RunStep(Host& host, const std::string& where, const std::string& operation, const Arguments& arguments,
             const std::vector<std::string>& expected)
{
    std::string answer;
    std::string wanted;
    try {
        const Operation& run = Named(operation);
        Arguments substituted;
        for (const Argument& argument : arguments)
            substituted.push_back(argument ? Argument(Substituted(host, *argument)) : argument);
        answer = run(host, substituted);
        if (expected.empty())
            return true;
        for (const std::string& one : expected) {
            const std::string possible = Substituted(host, one);
            if (answer == possible)
                return true;
            wanted += (wanted.empty() ? "" : " or ") + possible;
        }
    } catch (const std::exception& error) {
        std::printf("%s: %s: %s\n", where.c_str(), Described(operation, arguments).c_str(), error.what());
        return false;
    }
    std::printf("%s: %s -> %s, expected %s\n", where.c_str(), Described(operation, arguments).c_str(),
                answer.c_str(), wanted.c_str());
    return false;
}

// Cycles <n> <answer> <operation> <argument>...: n times GetInstance, the
// operation and ReleaseInstance; answers in how many cycles the instance
// gave that answer.
std::string Cycles(Host& host, const Arguments& arguments)
{
    const unsigned long cycles = std::stoul(Word(arguments, 0));
    const std::string wanted = Word(arguments, 1);
    const Operation& operation = Named(Word(arguments, 2));
    const Arguments itsArguments(arguments.begin() + 3, arguments.end());
    unsigned long good = 0;
    for (unsigned long i = 0; i < cycles; ++i) {
        ITarnelController* controller = nullptr;
        if (ITarnelController::GetInstance(&controller) != TarnelControlSuccess || !controller)
            continue;
        host.controller = controller;
        good += operation(host, itsArguments) == wanted ? 1 : 0;
        ITarnelController::ReleaseInstance();
    }
    return std::to_string(good);
}

// HeapSteady <rounds> <bytes> <operation> <argument>...: the operation once,
// then rounds times more; "steady" when the bytes in use in the process's
// heaps grew by no more than bytes over those rounds, else by how much.
std::string HeapSteady(Host& host, const Arguments& arguments)
{
    const unsigned long rounds = std::stoul(Word(arguments, 0));
    const uint64_t limit = std::stoull(Word(arguments, 1));
    const Operation& operation = Named(Word(arguments, 2));
    const Arguments itsArguments(arguments.begin() + 3, arguments.end());
    operation(host, itsArguments);
    const uint64_t before = tnfoundation::testing::ProcessHeapBytesInUse();
    for (unsigned long i = 0; i < rounds; ++i)
        operation(host, itsArguments);
    const uint64_t after = tnfoundation::testing::ProcessHeapBytesInUse();
    if (after <= before + limit)
        return "steady";
    return "grew by " + std::to_string(after - before) + " bytes in " + std::to_string(rounds) + " rounds";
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
            for (const Host::MixStep& step : work.host->mix) {
                const std::string where = "thread " + std::to_string(work.thread) + " iteration " +
                                          std::to_string(i + 1) + " line " + std::to_string(step.line);
                if (!RunStep(*work.host, where, step.operation, step.arguments, step.expected)) {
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

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2 || argc > 3)
        return 2;
    std::ifstream script(argv[1], std::ios::binary);
    if (!script)
        return 2;
    Host host;
    if (argc == 3) {
        const std::wstring name = argv[2];
        host.checkpoint.reset(::OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str()));
        host.resume.reset(::OpenEventW(SYNCHRONIZE, FALSE, (name + L"-resume").c_str()));
        if (!host.checkpoint || !host.resume)
            return 2;
    }
    bool good = true;
    size_t number = 0;
    for (std::string line; std::getline(script, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::string> fields = Split(line);
        const bool mixed = fields[0] == "Mix";
        if (mixed)
            fields.erase(fields.begin());
        const auto arrow = std::find(fields.begin(), fields.end(), "->");
        Arguments arguments;
        for (auto field = fields.begin() + 1; field < arrow; ++field)
            arguments.push_back(*field == "(null)" ? Argument() : Argument(*field));
        const std::vector<std::string> expected(arrow == fields.end() ? arrow : arrow + 1, fields.end());
        if (mixed)
            host.mix.push_back({number, fields[0], arguments, expected});
        else
            good = RunStep(host, "line " + std::to_string(number), fields[0], arguments, expected) && good;
    }
    std::fflush(stdout);
    return good ? 0 : 1;
}
