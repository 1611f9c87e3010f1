/*
 * Stands between the host and the core. Most operations pass a lambda to Guarded, GuardedPathCopy
 * or GuardedListCopy, which run it through UnderLock and answer false, 0 or null when something is
 * thrown. The lambdas capture by reference, which is enough because they run before the operation
 * returns. Memory handed out here comes back through the release operations, which go straight to
 * the copy-out heap without the lock or the core.
 */
#include "controller/TarnelController.h"

#include <string>
#include <vector>

#include "controller/ControllerLock.h"
#include "controller/ProcessWideState.h"
#include "controller/CopyOut.h"
#include "controller/TarnelControllerCore.h"

namespace sorvic {
namespace tarnel {
namespace impl {

namespace {

// work's result, computed while the controller lock is held.
template <class Work>
auto UnderLock(Work work) -> decltype(work())
{
    // Held until the result has been built; callers then work with a value of their own outside
    // the lock.
    ControllerLockGuard guard(&gControllerLock);
    return work();
}

// work's result under the lock, or failure when anything was thrown.
template <class Result, class Work>
Result Guarded(Result failure, Work work) noexcept
{
    try {
        return UnderLock(work);
    } catch (...) {
        // Unwinding has already destroyed the guard inside UnderLock, so a failed operation has
        // given its hold back by now.
        return failure;
    }
}

// The core's path, copied out for the host after the lock was left.
template <class Work>
bool GuardedPathCopy(char** outPath, Work work) noexcept
{
    try {
        // UnderLock returns the path by value and has left the lock before the copy is allocated.
        // An empty path gives null and false, the same answer as an exception.
        return CopyOutPath(UnderLock(work), outPath);
    } catch (...) {
        *outPath = nullptr;
        return false;
    }
}

// The core's list, copied out for the host after the lock was left.
template <class Work>
bool GuardedListCopy(char*** outList, size_t* outCount, Work work) noexcept
{
    try {
        // When copying fails partway, CopyOutList frees its copies and throws before it writes the
        // outputs, so the handler sets them.
        return CopyOutList(UnderLock(work), outList, outCount);
    } catch (...) {
        *outList = nullptr;
        *outCount = 0;
        return false;
    }
}

const char* ArgumentsOrEmpty(const char* arguments)
{
    return arguments ? arguments : "";
}

}  // namespace

// config is only handed on, not owned. When the core's constructor throws, no controller comes
// into being and GetInstance answers with an internal error.
TarnelController::TarnelController(const ConfigMap* config) : core(new TarnelControllerCore(config))
{
}

TarnelController::~TarnelController()
{
    delete core;
    core = nullptr;
}

bool TarnelController::LaunchApp(const char* specifier, bool show, const char* arguments)
{
    if (!specifier)
        return false;
    // The core expects arguments never to be null, so a missing one becomes an empty text.
    return Guarded(false, [&] { return core->LaunchApp(specifier, show, ArgumentsOrEmpty(arguments)); });
}

bool TarnelController::IsAppInstalled(const char* specifier)
{
    if (!specifier)
        return false;
    return Guarded(false, [&] { return core->IsAppInstalled(specifier); });
}

bool TarnelController::IsAppRunning(const char* specifier)
{
    if (!specifier)
        return false;
    return Guarded(false, [&] { return core->IsAppRunning(specifier); });
}

bool TarnelController::IsAppRunningByName(const char* executableName)
{
    if (!executableName)
        return false;
    return Guarded(false, [&] { return core->IsAppRunningByName(executableName); });
}

bool TarnelController::GetAppPath(const char* specifier, char** outPath)
{
    // With a null argument nothing is written; past this test *outPath is always set, to null on
    // failure.
    if (!specifier || !outPath)
        return false;
    return GuardedPathCopy(outPath, [&] { return core->GetAppPath(specifier); });
}

void TarnelController::ReleaseAppPath(char* path)
{
    ReleaseCopiedPath(path);
}

bool TarnelController::GetTargetSpecifiers(char*** outList, size_t* outCount)
{
    if (!outList || !outCount)
        return false;
    return GuardedListCopy(outList, outCount, [&] { return core->GetTargetSpecifiers(); });
}

void TarnelController::ReleaseTargetSpecifiers(char** list, size_t count)
{
    ReleaseCopiedList(list, count);
}

uint32_t TarnelController::GetProcessId(const char* specifier)
{
    return Guarded(uint32_t{0}, [&] { return core->GetProcessId(specifier); });
}

bool TarnelController::LaunchAppEx(const char* specifier, bool show, const char* arguments)
{
    if (!specifier)
        return false;
    return Guarded(false, [&] { return core->LaunchAppEx(specifier, show, ArgumentsOrEmpty(arguments)); });
}

bool TarnelController::IsAppRunningEx(const char* specifier)
{
    if (!specifier)
        return false;
    return Guarded(false, [&] { return core->IsAppRunningEx(specifier); });
}

uint32_t TarnelController::GetProcessIdEx(const char* specifier)
{
    return Guarded(uint32_t{0}, [&] { return core->GetProcessIdEx(specifier); });
}

bool TarnelController::IsAppInstalledEX(const char* specifier)
{
    if (!specifier)
        return false;
    return Guarded(false, [&] { return core->IsAppInstalledEX(specifier); });
}

bool TarnelController::GetAppPathEx(const char* specifier, char** outPath)
{
    if (!specifier || !outPath)
        return false;
    return GuardedPathCopy(outPath, [&] { return core->GetAppPathEx(specifier); });
}

void TarnelController::ReleaseAppPathEx(char* path)
{
    ReleaseCopiedPath(path);
}

bool TarnelController::GetTargetSpecifiersEx(char*** outList, size_t* outCount)
{
    if (!outList || !outCount)
        return false;
    return GuardedListCopy(outList, outCount, [&] { return core->GetTargetSpecifiersEx(); });
}

void TarnelController::ReleaseTargetSpecifiersEx(char** list, size_t count)
{
    ReleaseCopiedList(list, count);
}

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
