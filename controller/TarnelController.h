// The one implementation of the exported interface: each operation tests its
// arguments, runs its core operation under the controller lock, turns every
// exception into a failure result and copies results out for the host.
#pragma once

#include <TarnelControl.h>

#include "catalogue/ConfigMap.h"

namespace sorvic {
namespace tarnel {
namespace impl {

class TarnelControllerCore;

class TarnelController : public api5::ITarnelController
{
public:
    explicit TarnelController(const ConfigMap* config);
    ~TarnelController() override;
    TarnelController(const TarnelController&) = delete;
    TarnelController& operator=(const TarnelController&) = delete;

    bool LaunchApp(const char* specifier, bool show, const char* arguments) override;
    bool IsAppInstalled(const char* specifier) override;
    bool IsAppRunning(const char* specifier) override;
    bool IsAppRunningByName(const char* executableName) override;
    bool GetAppPath(const char* specifier, char** outPath) override;
    void ReleaseAppPath(char* path) override;
    bool GetTargetSpecifiers(char*** outList, size_t* outCount) override;
    void ReleaseTargetSpecifiers(char** list, size_t count) override;
    uint32_t GetProcessId(const char* specifier) override;
    bool LaunchAppEx(const char* specifier, bool show, const char* arguments) override;
    bool IsAppRunningEx(const char* specifier) override;
    uint32_t GetProcessIdEx(const char* specifier) override;
    bool IsAppInstalledEX(const char* specifier) override;
    bool GetAppPathEx(const char* specifier, char** outPath) override;
    void ReleaseAppPathEx(char* path) override;
    bool GetTargetSpecifiersEx(char*** outList, size_t* outCount) override;
    void ReleaseTargetSpecifiersEx(char** list, size_t count) override;

private:
    TarnelControllerCore* core;
};

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
