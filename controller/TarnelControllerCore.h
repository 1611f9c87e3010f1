// The working object behind the one controller: owns both connectors, the
// process finder, the manifest manager and the WMI worker, and runs each
// operation as refresh, merge where it applies, resolve, then answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/ConfigMap.h"

class IOKMConnectorLib;
class IRelayoConnectorLib;

namespace sorvic {
namespace tarnel {
namespace impl {

class ProcessFinder;
class TarnelExternalSpecifierManager;
class WMIQueryProxy;

class TarnelControllerCore
{
public:
    // Starts the worker thread and loads both run-time libraries; a failure
    // undoes what was made, in reverse order, and goes on.
    explicit TarnelControllerCore(const ConfigMap* config);
    // Lets nothing out; joins the worker thread.
    ~TarnelControllerCore();
    TarnelControllerCore(const TarnelControllerCore&) = delete;
    TarnelControllerCore& operator=(const TarnelControllerCore&) = delete;

    // Texts are UTF-8 as the host passed them; arguments is never null. An
    // empty path, false or 0 means that nothing matched or runs.
    std::string GetAppPath(const char* specifier);
    std::string GetAppPathEx(const char* specifier);
    bool IsAppInstalled(const char* specifier);
    bool IsAppInstalledEX(const char* specifier);
    bool IsAppRunning(const char* specifier);
    bool IsAppRunningEx(const char* specifier);
    bool IsAppRunningByName(const char* executableName);
    uint32_t GetProcessId(const char* specifier);
    uint32_t GetProcessIdEx(const char* specifier);
    std::vector<std::string> GetTargetSpecifiers();
    std::vector<std::string> GetTargetSpecifiersEx();
    bool LaunchApp(const char* specifier, bool show, const char* arguments);
    bool LaunchAppEx(const char* specifier, bool show, const char* arguments);
    // The refresh step alone: the installed-products source when ex, else the
    // configuration database followed by the manifest merge.
    void Refresh(bool ex);

private:
    IRelayoConnectorLib* relayoConnector = nullptr;
    IOKMConnectorLib* okmConnector = nullptr;
    ProcessFinder* processFinder = nullptr;
    TarnelExternalSpecifierManager* specifierManager = nullptr;
    WMIQueryProxy* queryProxy = nullptr;
};

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
