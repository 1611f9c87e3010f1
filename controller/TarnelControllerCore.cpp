/*
 * Answers questions about applications from two connectors: the plain operations use
 * relayoConnector, those ending in Ex or EX use okmConnector. An operation that takes a specifier
 * refreshes its source once, resolves the specifier and, for the process lookups, searches the
 * running processes for the resulting path. Simpler questions build on others: IsAppRunning goes
 * through GetProcessId and GetAppPath down to Refresh. Nothing here locks, so calls must come one
 * at a time, as they do under the controller lock.
 */
#include "controller/TarnelControllerCore.h"

#include "catalogue/ConnectorLibs.h"
#include "catalogue/SpecifierRecord.h"
#include "controller/ProcessFinder.h"
#include "controller/TarnelExternalSpecifierManager.h"
#include "controller/WMIQueryProxy.h"

namespace sorvic {
namespace tarnel {
namespace impl {

namespace {

std::vector<std::string> SpecifierStrings(const std::vector<SpecifierRecord>& records)
{
    std::vector<std::string> texts;
    texts.reserve(records.size());
    for (const SpecifierRecord& record : records)
        texts.push_back(record.ToString());
    return texts;
}

}  // namespace

TarnelControllerCore::TarnelControllerCore(const ConfigMap* config)
{
    // No destructor runs for an object whose constructor throws, so what was made so far has to be
    // released in the handler. Members not reached are still null.
    try {
        processFinder = new ProcessFinder();
        queryProxy = new WMIQueryProxy();
        relayoConnector = CreateRelayoConnectorLib(config);
        okmConnector = CreateOKMConnectorLib(config);
        specifierManager = CreateExternalSpecifierManager();
    } catch (...) {
        // Undone in the reverse order of making; the manager is made last.
        ReleaseOKMConnectorLib(okmConnector);
        ReleaseRelayoConnectorLib(relayoConnector);
        delete queryProxy;
        delete processFinder;
        throw;
    }
}

// ReleaseInstance runs this under the controller lock, so the worker thread joined below must
// never wait for that lock.
TarnelControllerCore::~TarnelControllerCore()
{
    ReleaseRelayoConnectorLib(relayoConnector);
    relayoConnector = nullptr;
    ReleaseOKMConnectorLib(okmConnector);
    okmConnector = nullptr;
    delete processFinder;
    processFinder = nullptr;
    ReleaseExternalSpecifierManager(specifierManager);
    specifierManager = nullptr;
    // Last, as the instance began with it: its thread is joined here.
    delete queryProxy;
    queryProxy = nullptr;
}

void TarnelControllerCore::Refresh(bool ex)
{
    if (ex) {
        // Manifest records are merged only into relayoConnector, so this side ends here.
        okmConnector->Refresh();
        return;
    }
    // The merge has to know of a reload: it then adds the manifest records again even when no
    // manifest has changed.
    const bool reloaded = relayoConnector->Refresh();
    specifierManager->MergeExternalSpecifiers(relayoConnector, reloaded);
}

std::string TarnelControllerCore::GetAppPath(const char* specifier)
{
    Refresh(false);
    return relayoConnector->GetAppPath(specifier, nullptr);
}

std::string TarnelControllerCore::GetAppPathEx(const char* specifier)
{
    Refresh(true);
    return okmConnector->GetAppPath(specifier, nullptr, true);
}

bool TarnelControllerCore::IsAppInstalled(const char* specifier)
{
    return !GetAppPath(specifier).empty();
}

bool TarnelControllerCore::IsAppInstalledEX(const char* specifier)
{
    return !GetAppPathEx(specifier).empty();
}

uint32_t TarnelControllerCore::GetProcessId(const char* specifier)
{
    // A specifier that does not resolve gives an empty path, for which the finder answers 0
    // without taking a snapshot.
    return processFinder->FindProcessIdByPath(GetAppPath(specifier));
}

uint32_t TarnelControllerCore::GetProcessIdEx(const char* specifier)
{
    Refresh(true);
    // Asks the connector directly, after its own refresh, because the last argument is false here
    // but true in GetAppPathEx.
    return processFinder->FindProcessIdByPath(okmConnector->GetAppPath(specifier, nullptr, ProcessFinder::LookupFlag()));
}

bool TarnelControllerCore::IsAppRunning(const char* specifier)
{
    return GetProcessId(specifier) != 0;
}

bool TarnelControllerCore::IsAppRunningEx(const char* specifier)
{
    return GetProcessIdEx(specifier) != 0;
}

bool TarnelControllerCore::IsAppRunningByName(const char* executableName)
{
    // Needs no refresh, as only the process list is asked.
    return processFinder->FindProcessIdByName(executableName) != 0;
}

std::vector<std::string> TarnelControllerCore::GetTargetSpecifiers()
{
    Refresh(false);
    return SpecifierStrings(relayoConnector->GetSpecifiers());
}

std::vector<std::string> TarnelControllerCore::GetTargetSpecifiersEx()
{
    Refresh(true);
    return SpecifierStrings(okmConnector->GetSpecifiers());
}

bool TarnelControllerCore::LaunchApp(const char* specifier, bool show, const char* arguments)
{
    Refresh(false);
    return relayoConnector->LaunchApp(specifier, show, arguments);
}

bool TarnelControllerCore::LaunchAppEx(const char* specifier, bool show, const char* arguments)
{
    Refresh(true);
    return okmConnector->LaunchApp(specifier, show, arguments);
}

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
