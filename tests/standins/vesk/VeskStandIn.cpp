// Stand-in of the family's configuration-database library. It serves the
// database from the file "vesk.tsv" beside itself, read anew at every call;
// a session reads it once, when it opens, and the launch path comes from the
// newest open session's reading when there is one. Tab-separated lines:
//
//   config-time   <n>      zrkGetLastModTime's answer (else the file's write time, seconds since 1970)
//   product-time  <n>      zltGetLastModTime's answer (likewise)
//   subdomain     <name>   listed in the order of the lines
//   value         <domain> <key> <value>   a domain's keys are listed in the order of their
//                                          lines; of a key on two lines the first value counts
//   launch        <subdomain> <path>
//   fault         <entry point> <action> [<number or path>] [<match>...]
//
// Fault actions, for the entry point named:
//   result <n>           answers n and does nothing
//   null                 stores a null list or text and answers 0
//   throw                does its work, then throws a C++ exception
//   crash                writes through a null pointer at once: a structured
//                        exception, which no C++ handler catches
//                        (open: the session stays open with its handle written;
//                        close: the session is closed)
//   handle-and-fail <n>  open: opens a session, writes its handle and answers n
//   move <n>             the two time entry points: the time becomes n when a
//                        session opens, that is while a refresh reads
//   unterminated         zltGetAppLaunchPath: fills the whole buffer with the
//                        path's bytes, without a NUL, and answers 0
//   create-file <path>   open: creates the file (UTF-8 path; a relative one
//                        beside the data file) as the session opens
// The match fields, each empty for any, are the domain (keys), the domain and
// the key (values) or the subdomain (launch path).
//
// Without the file every entry point answers 2, and so does a read of a
// domain, key or launch path that the file does not hold; a handle that is no
// open session gets 6; a launch path that does not fit with its NUL gets 122
// and the size it needs.
//
// Sessions own the lists and texts they hand out; at close every text is
// overwritten with "~" (the memory of the latest 8 closed sessions stays), so
// a caller that reads after close reads garbage instead of the database. The
// exports of VeskStandInExports.h tell tests the calls made (the order of the
// first 4 KiB of names), in order, and the sessions open.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/VeskEntryPoints.h"
#include "tests/standins/CrashWithAccessViolation.h"
#include "tests/standins/vesk/VeskStandInExports.h"
#include "tests/support/ModuleFolder.h"

#ifdef VESK_STANDIN_IMPORTS_DEPENDENCY
#include "tests/standins/vesk/VeskDependency.h"
#endif

namespace {

constexpr int kNotFound = 2;
constexpr int kInvalidHandle = 6;
constexpr int kInvalidArgument = 87;
constexpr int kBufferTooSmall = 122;

struct Fault
{
    std::string entry;
    std::string action;
    std::string argument;  // the number or path of the actions that take one
    std::wstring path;     // create-file's path
    std::vector<std::string> match;
};

struct Database
{
    bool hasConfigTime = false;
    bool hasProductTime = false;
    uint32_t configTime = 0;
    uint32_t productTime = 0;
    std::vector<std::string> subdomains;
    std::map<std::string, std::vector<std::string>> keys;                 // by domain, in line order
    std::map<std::pair<std::string, std::string>, std::string> values;  // by domain and key; the first line
    std::map<std::string, std::string> launchPaths;
    std::vector<Fault> faults;
};

// One parse, shared by the sessions that read it.
using DatabasePointer = std::shared_ptr<const Database>;

class FileHandle
{
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE Get() const { return handle_; }
    void Reset(HANDLE handle)
    {
        FileHandle previous(handle_);
        handle_ = handle;
    }

private:
    HANDLE handle_;
};

// With its trailing backslash.
std::wstring OwnFolder()
{
    HMODULE self = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<const wchar_t*>(&OwnFolder), &self);
    return tnfoundation::testing::ModuleFolder(self);
}

std::wstring Widen(const std::string& text)
{
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

uint32_t Number(const std::string& text)
{
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 0));
}

void Parse(const std::string& bytes, Database& db)
{
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> f = Fields(line);
        const std::string& kind = f[0];
        if (kind == "config-time" && f.size() >= 2) {
            db.hasConfigTime = true;
            db.configTime = Number(f[1]);
        } else if (kind == "product-time" && f.size() >= 2) {
            db.hasProductTime = true;
            db.productTime = Number(f[1]);
        } else if (kind == "subdomain" && f.size() >= 2) {
            db.subdomains.push_back(f[1]);
        } else if (kind == "value" && f.size() >= 4) {
            db.keys[f[1]].push_back(f[2]);
            db.values.emplace(std::make_pair(f[1], f[2]), f[3]);
        } else if (kind == "launch" && f.size() >= 3) {
            db.launchPaths.emplace(f[1], f[2]);
        } else if (kind == "fault" && f.size() >= 3) {
            Fault fault;
            fault.entry = f[1];
            fault.action = f[2];
            size_t next = 3;
            const bool takesArgument = fault.action == "result" || fault.action == "handle-and-fail" ||
                                       fault.action == "move" || fault.action == "create-file";
            if (takesArgument && next < f.size())
                fault.argument = f[next++];
            fault.path = Widen(fault.argument);
            // Relative to the data file's folder, which a test made and
            // removes, never to the program's working folder.
            const bool absolute = fault.path.size() > 1 && (fault.path[1] == L':' || fault.path[0] == L'\\');
            if (fault.action == "create-file" && !absolute)
                fault.path = OwnFolder() + fault.path;
            fault.match.assign(f.begin() + static_cast<std::ptrdiff_t>(std::min(next, f.size())), f.end());
            db.faults.push_back(fault);
        }
    }
}

// The last reading of the data file. The DLL's objects are built as it loads,
// none is a function's local static: the run-time's guard of those leaves a
// thread handle and an event behind for each thread that still lives when
// the DLL unloads.
struct LastRead
{
    std::string bytes;
    DatabasePointer database;
    // Kept open once found: a rewrite in place shows through the handle, and
    // an open is most of a call's cost under Wine.
    FileHandle file{INVALID_HANDLE_VALUE};
};
LastRead gLastRead;

// The data file parsed, and its write time in seconds since 1970; false when
// it cannot be read. The last file's bytes and parse are kept, so that an
// unchanged file costs one read.
bool Load(DatabasePointer& db, uint32_t& fileTime)
{
    std::string& lastBytes = gLastRead.bytes;
    DatabasePointer& lastDatabase = gLastRead.database;
    FileHandle& file = gLastRead.file;
    if (file.Get() == INVALID_HANDLE_VALUE) {
        file.Reset(::CreateFileW((OwnFolder() + L"vesk.tsv").c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.Get() == INVALID_HANDLE_VALUE)
            return false;
    }
    ::SetFilePointer(file.Get(), 0, nullptr, FILE_BEGIN);
    FILETIME written = {};
    ::GetFileTime(file.Get(), nullptr, nullptr, &written);
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    if (!lastDatabase || bytes != lastBytes) {
        auto parsed = std::make_shared<Database>();
        Parse(bytes, *parsed);
        lastDatabase = parsed;
        lastBytes.swap(bytes);
    }
    db = lastDatabase;
    const uint64_t ticks = (static_cast<uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    fileTime = static_cast<uint32_t>(ticks / 10000000 - 11644473600ULL);
    return true;
}

const Fault* FindFault(const Database& db, const char* entry, const std::vector<const char*>& arguments = {})
{
    for (const Fault& fault : db.faults) {
        if (fault.entry != entry)
            continue;
        bool matches = true;
        for (size_t i = 0; i < fault.match.size() && matches; ++i) {
            matches = fault.match[i].empty() ||
                      (i < arguments.size() && arguments[i] && fault.match[i] == arguments[i]);
        }
        if (matches && fault.action == "crash")
            CrashWithAccessViolation();
        if (matches)
            return &fault;
    }
    return nullptr;
}

bool Is(const Fault* fault, const char* action)
{
    return fault && fault->action == action;
}

[[noreturn]] void Throw(const char* entry)
{
    throw std::runtime_error(std::string("stand-in fault in ") + entry);
}

class Session
{
public:
    DatabasePointer db;

    const char* Hand(const std::string& text)
    {
        texts_.push_back(text);
        return texts_.back().c_str();
    }
    ZrkTextList HandList(const std::vector<std::string>& items)
    {
        std::vector<const char*>& list = lists_.emplace_back();
        for (const std::string& item : items)
            list.push_back(Hand(item));
        list.push_back(nullptr);
        return list.data();
    }
    void Overwrite()
    {
        for (std::string& text : texts_)
            std::fill(text.begin(), text.end(), '~');
    }

private:
    std::deque<std::string> texts_;
    std::deque<std::vector<const char*>> lists_;
};

// Bounds of what the stand-in keeps of its calls, so that a long run's memory
// stays bounded: far more than any test reads back.
constexpr size_t kOrderKept = 1 << 12;
constexpr size_t kClosedSessionsKept = 8;

struct State
{
    std::map<std::string, int> counts;
    std::string order;  // up to kOrderKept bytes
    std::map<ZrkSessionHandle, std::unique_ptr<Session>> open;
    // The latest closed sessions stay, overwritten, until the library unloads.
    std::deque<std::unique_ptr<Session>> closed;
    ZrkSessionHandle nextHandle = 0x5E5510;
    std::map<std::string, uint32_t> movedTimes;
};

State gState;

State& state()
{
    return gState;
}

void Count(const char* entry)
{
    ++state().counts[entry];
    if (state().order.size() < kOrderKept) {
        state().order += entry;
        state().order += ' ';
    }
}

Session* Find(ZrkSessionHandle handle)
{
    const auto found = state().open.find(handle);
    return found == state().open.end() ? nullptr : found->second.get();
}

int AnswerTime(const char* entry, bool config, uint32_t* time)
{
    Count(entry);
    DatabasePointer db;
    uint32_t fileTime = 0;
    if (!Load(db, fileTime))
        return kNotFound;
    if (!time)
        return kInvalidArgument;
    const Fault* fault = FindFault(*db, entry);
    if (Is(fault, "result"))
        return static_cast<int>(Number(fault->argument));
    const auto moved = state().movedTimes.find(entry);
    if (moved != state().movedTimes.end())
        *time = moved->second;
    else if (config ? db->hasConfigTime : db->hasProductTime)
        *time = config ? db->configTime : db->productTime;
    else
        *time = fileTime;
    if (Is(fault, "throw"))
        Throw(entry);
    return 0;
}

// A list entry point's common course: session, fault, then the list.
template <class Make>
int AnswerList(const char* entry, ZrkSessionHandle handle, const std::vector<const char*>& arguments,
               ZrkTextList* out, Make make)
{
    Count(entry);
    Session* session = Find(handle);
    if (!session)
        return kInvalidHandle;
    if (!out)
        return kInvalidArgument;
    const Fault* fault = FindFault(*session->db, entry, arguments);
    if (Is(fault, "result"))
        return static_cast<int>(Number(fault->argument));
    if (Is(fault, "null")) {
        *out = nullptr;
        return 0;
    }
    std::vector<std::string> items;
    if (!make(*session, items))
        return kNotFound;
    *out = session->HandList(items);
    if (Is(fault, "throw"))
        Throw(entry);
    return 0;
}

}  // namespace

extern "C" {

#ifndef VESK_STANDIN_WITHOUT_SESSIONS
__declspec(dllexport) ZrkOpenSessionNoCreateFunction zrkOpenSessionNoCreate;
__declspec(dllexport) ZrkCloseSessionFunction zrkCloseSession;

int zrkOpenSessionNoCreate(ZrkSessionHandle* handle, bool)
{
    const char* entry = "zrkOpenSessionNoCreate";
    Count(entry);
    auto session = std::make_unique<Session>();
    uint32_t fileTime = 0;
    if (!Load(session->db, fileTime))
        return kNotFound;
    if (!handle)
        return kInvalidArgument;
    const Fault* fault = FindFault(*session->db, entry);
    if (Is(fault, "result"))
        return static_cast<int>(Number(fault->argument));
    for (const Fault& action : session->db->faults) {
        if (action.action == "move")
            state().movedTimes[action.entry] = Number(action.argument);
        if (action.action == "create-file" && action.entry == entry) {
            const FileHandle created(::CreateFileW(action.path.c_str(), GENERIC_WRITE, 0, nullptr,
                                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        }
    }
    const ZrkSessionHandle opened = state().nextHandle++;
    state().open.emplace(opened, std::move(session));
    *handle = opened;
    if (Is(fault, "handle-and-fail"))
        return static_cast<int>(Number(fault->argument));
    if (Is(fault, "throw"))
        Throw(entry);
    return 0;
}

int zrkCloseSession(ZrkSessionHandle handle)
{
    const char* entry = "zrkCloseSession";
    Count(entry);
    const auto found = state().open.find(handle);
    if (found == state().open.end())
        return kInvalidHandle;
    const Fault* fault = FindFault(*found->second->db, entry);
    if (Is(fault, "result"))
        return static_cast<int>(Number(fault->argument));
    found->second->Overwrite();
    state().closed.push_back(std::move(found->second));
    if (state().closed.size() > kClosedSessionsKept)
        state().closed.pop_front();
    state().open.erase(found);
    if (Is(fault, "throw"))
        Throw(entry);
    return 0;
}
#endif

__declspec(dllexport) ZrkGetDomainDataSubdomainsFunction zrkGetDomainDataSubdomains;
__declspec(dllexport) ZrkGetDomainDataKeysFunction zrkGetDomainDataKeys;
__declspec(dllexport) ZrkGetDomainDataFunction zrkGetDomainData;
__declspec(dllexport) ZrkGetLastModTimeFunction zrkGetLastModTime;

int zrkGetDomainDataSubdomains(ZrkSessionHandle handle, int, ZrkTextList* subdomains)
{
    return AnswerList("zrkGetDomainDataSubdomains", handle, {}, subdomains,
                      [](Session& session, std::vector<std::string>& items) {
                          items = session.db->subdomains;
                          return true;
                      });
}

int zrkGetDomainDataKeys(ZrkSessionHandle handle, int, const char* domain, ZrkTextList* keys)
{
    return AnswerList("zrkGetDomainDataKeys", handle, {domain}, keys,
                      [domain](Session& session, std::vector<std::string>& items) {
                          const auto found = session.db->keys.find(domain ? domain : "");
                          if (found == session.db->keys.end())
                              return false;
                          items = found->second;
                          return true;
                      });
}

int zrkGetDomainData(ZrkSessionHandle handle, int, const char* domain, const char* key, const char** value)
{
    const char* entry = "zrkGetDomainData";
    Count(entry);
    Session* session = Find(handle);
    if (!session)
        return kInvalidHandle;
    if (!value || !domain || !key)
        return kInvalidArgument;
    const Fault* fault = FindFault(*session->db, entry, {domain, key});
    if (Is(fault, "result"))
        return static_cast<int>(Number(fault->argument));
    if (Is(fault, "null")) {
        *value = nullptr;
        return 0;
    }
    const auto found = session->db->values.find(std::make_pair(std::string(domain), std::string(key)));
    if (found == session->db->values.end())
        return kNotFound;
    *value = session->Hand(found->second);
    if (Is(fault, "throw"))
        Throw(entry);
    return 0;
}

int zrkGetLastModTime(uint32_t* time)
{
#ifdef VESK_STANDIN_IMPORTS_DEPENDENCY
    // Keeps the import of the library beside it.
    VeskDependencyTouch();
#endif
    return AnswerTime("zrkGetLastModTime", true, time);
}

#ifndef VESK_STANDIN_WITHOUT_PRODUCT_DATABASE
__declspec(dllexport) ZltGetAppLaunchPathFunction zltGetAppLaunchPath;
__declspec(dllexport) ZltGetLastModTimeFunction zltGetLastModTime;

int zltGetAppLaunchPath(const char* subdomain, char* buffer, uint32_t* size)
{
    const char* entry = "zltGetAppLaunchPath";
    Count(entry);
    // The open session's database, as the refresh reads inside one; else the file.
    DatabasePointer db;
    uint32_t fileTime = 0;
    if (!state().open.empty())
        db = state().open.rbegin()->second->db;
    else if (!Load(db, fileTime))
        return kNotFound;
    if (!subdomain || !buffer || !size)
        return kInvalidArgument;
    const Fault* fault = FindFault(*db, entry, {subdomain});
    if (Is(fault, "result"))
        return static_cast<int>(Number(fault->argument));
    const auto found = db->launchPaths.find(subdomain);
    if (found == db->launchPaths.end())
        return kNotFound;
    const std::string& path = found->second;
    if (Is(fault, "unterminated")) {
        for (uint32_t i = 0; i < *size; ++i)
            buffer[i] = path.empty() ? 'x' : path[i % path.size()];
        return 0;
    }
    const uint32_t needed = static_cast<uint32_t>(path.size() + 1);
    if (needed > *size) {
        *size = needed;
        return kBufferTooSmall;
    }
    std::copy(path.c_str(), path.c_str() + needed, buffer);
    *size = needed;
    if (Is(fault, "throw"))
        Throw(entry);
    return 0;
}

int zltGetLastModTime(uint32_t* time)
{
    return AnswerTime("zltGetLastModTime", false, time);
}
#endif

__declspec(dllexport) VeskStandInCallCountFunction veskStandInCallCount;
__declspec(dllexport) VeskStandInCallOrderFunction veskStandInCallOrder;
__declspec(dllexport) VeskStandInClearCallsFunction veskStandInClearCalls;
__declspec(dllexport) VeskStandInOpenSessionsFunction veskStandInOpenSessions;

int veskStandInCallCount(const char* entry)
{
    const auto found = state().counts.find(entry ? entry : "");
    return found == state().counts.end() ? 0 : found->second;
}

const char* veskStandInCallOrder()
{
    return state().order.c_str();
}

void veskStandInClearCalls()
{
    state().counts.clear();
    state().order.clear();
}

int veskStandInOpenSessions()
{
    return static_cast<int>(state().open.size());
}

}  // extern "C"
