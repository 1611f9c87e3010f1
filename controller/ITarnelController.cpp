// The exported static functions and the interface's own members.
#include <TarnelControl.h>

#include <cstring>

#include "controller/ProcessWideState.h"
#include "controller/TarnelController.h"

namespace sorvic {
namespace tarnel {
namespace api5 {

using impl::ConfigMap;
using impl::ControllerLockGuard;
using impl::gConfigMap;
using impl::gConfigured;
using impl::gControllerLock;
using impl::gInstance;
using impl::gInstanceRefCount;

const char* const IConfigAttribute::SORVIC_VESK_DIR = impl::kVeskDirKey;
const char* const IConfigAttribute::OKM_LIB_DIR = impl::kOKMLibDirKey;

IConfigAttribute& IConfigAttribute::operator=(const IConfigAttribute&)
{
    return *this;
}

IConfigAttribute& IConfigAttribute::operator=(IConfigAttribute&&)
{
    return *this;
}

const char* const IGroupName::RL5 = "rl/50";
const char* const IGroupName::RL5_5 = "rl/55";
const char* const IGroupName::RL6 = "rl/60";
const char* const IGroupName::RL6_5 = "rl/65";
const char* const IGroupName::RM = "rl/70";

IGroupName& IGroupName::operator=(const IGroupName&)
{
    return *this;
}

IGroupName& IGroupName::operator=(IGroupName&&)
{
    return *this;
}

ITarnelController::ITarnelController() = default;

ITarnelController::ITarnelController(const ITarnelController&) = default;

ITarnelController& ITarnelController::operator=(const ITarnelController&)
{
    return *this;
}

ITarnelController::~ITarnelController() = default;

TarnelControlErrorCode ITarnelController::GetInstance(ITarnelController** out)
{
    if (!out)
        return TarnelControlInvalidArgument;
    try {
        ControllerLockGuard guard(&gControllerLock);
        if (!gInstance)
            gInstance = new impl::TarnelController(&gConfigMap);
        // Counted only after construction succeeded: when the constructor throws, gInstance stays
        // null and the count unchanged, so a later call can try again.
        ++gInstanceRefCount;
        *out = gInstance;
        return TarnelControlSuccess;
    } catch (...) {
        *out = nullptr;
        return TarnelControlInternalError;
    }
}

void ITarnelController::ReleaseInstance()
{
    ControllerLockGuard guard(&gControllerLock);
    // With a count of 2, the first release leaves 1 and the second deletes. A release without an
    // instance takes 0 to -1, deletes null, which does nothing, and sets the count back to 0, so
    // that the next GetInstance counts 1.
    if (--gInstanceRefCount < 1) {
        delete gInstance;  // the core's destruction lets nothing out
        gInstance = nullptr;
        gInstanceRefCount = 0;
    }
}

TarnelControlErrorCode ITarnelController::SetConfigEx(const char** pairs)
{
    if (!pairs || !pairs[0])
        return TarnelControlInvalidArgument;
    try {
        ControllerLockGuard guard(&gControllerLock);
        // Tested under the lock, so of two racing calls only one can store its pairs.
        if (gConfigured)
            return TarnelControlAlreadyConfigured;
        ConfigMap config;
        // Keys and values alternate up to a null key: {key, value, null} is one pass. The step of
        // 2 needs a value slot after an unknown key as well, though that slot may hold null.
        for (const char** pair = pairs; pair[0]; pair += 2) {
            const char* key = pair[0];
            if (std::strcmp(key, IConfigAttribute::SORVIC_VESK_DIR) != 0 &&
                std::strcmp(key, IConfigAttribute::OKM_LIB_DIR) != 0)
                continue;  // an unknown key's value is not looked at
            if (!pair[1])
                return TarnelControlInvalidArgument;
            config[key] = pair[1];
        }
        // Only unknown keys were given: gConfigured stays false, so a later call may still
        // configure.
        if (config.empty())
            return TarnelControlInvalidArgument;
        // Filled aside and swapped in whole, so that an early return or an exception leaves
        // gConfigMap as it was. The object keeps its address, which GetInstance passes to the
        // controller.
        gConfigMap.swap(config);
        gConfigured = true;
        return TarnelControlSuccess;
    } catch (...) {
        return TarnelControlInternalError;
    }
}

TarnelControlErrorCode ITarnelController::GetConfig(char** first, char** second)
{
    // One static byte shared by all calls: both outputs may point at it, and the caller must not
    // free it.
    static char empty[1] = "";
    if (first)
        *first = empty;
    if (second)
        *second = empty;
    return TarnelControlSuccess;
}

TarnelControlErrorCode ITarnelController::SetConfig(const char*, const char*)
{
    return TarnelControlSuccess;
}

}  // namespace api5
}  // namespace tarnel
}  // namespace sorvic
