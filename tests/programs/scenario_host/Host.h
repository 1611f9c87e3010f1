// What the steps of a script share, and the form of a step's operation.
#pragma once

#include <TarnelControl.h>

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Arguments.h"
#include "Script.h"

namespace scenario_host {

using sorvic::tarnel::api5::ITarnelController;

struct HandleClose {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleClose>;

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
    std::vector<Step> mix;
    std::wstring churnSource;
    std::wstring churnTarget;
};

// The instance taken last; throws when there is none.
ITarnelController& Controller(Host& host);

// An operation of a script: its answer to the arguments, as the text that
// the expected answers are compared with.
using Operation = std::function<std::string(Host&, const Arguments&)>;
using OperationTable = std::map<std::string, Operation>;

// Answer texts.
std::string Bool(bool value);
std::string Quoted(const char* text);
// The failure of a system call, with its last error.
std::string SystemError(const std::string& call);

}  // namespace scenario_host
