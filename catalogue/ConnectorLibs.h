// The controller's doors into the catalogue: one connector per source, each
// resolving a specifier through the match rules over that source's records.
// The controller sees only these interfaces and the factory functions.
#pragma once

#include <string>
#include <vector>

#include "catalogue/SpecifierRecord.h"
#include "catalogue/ConfigMap.h"

// Over the installed-products source; serves the operations with the Ex suffix.
class IOKMConnectorLib
{
public:
    virtual ~IOKMConnectorLib();
    // The matched record's path, or "" when specifier is null or empty or
    // nothing matches. kind (when not null) receives the matched record's
    // kind, or SpecifierKindInstalledProducts when nothing matched; it is
    // left alone for a null or empty specifier. flag selects nothing yet.
    virtual std::string GetAppPath(const char* specifier, int* kind, bool flag) = 0;
    // A copy of the source's records, in its order.
    virtual std::vector<SpecifierRecord> GetSpecifiers() = 0;
    virtual void AddSpecifiers(const std::vector<SpecifierRecord>& records) = 0;
    // Reloads the source when its change test says so.
    virtual bool Refresh() = 0;
    // Starts the matched application with arguments (not null); minimised
    // and not activated unless show. False when nothing matched or the start
    // failed.
    virtual bool LaunchApp(const char* specifier, bool show, const char* arguments) = 0;
    virtual void RemoveSpecifiers(int kind) = 0;
    // True for a null or empty specifier; else the matched record's flag, or
    // false when nothing matches.
    virtual bool IsUWPProduct(const char* specifier) = 0;
};

// Over the configuration-database source, into which the external manifests
// are merged; serves the operations without the Ex suffix.
class IRelayoConnectorLib
{
public:
    virtual ~IRelayoConnectorLib();
    // As IOKMConnectorLib::GetAppPath; a miss reports SpecifierKindConfigDatabase.
    virtual std::string GetAppPath(const char* specifier, int* kind) = 0;
    virtual std::vector<SpecifierRecord> GetSpecifiers() = 0;
    virtual void AddSpecifiers(const std::vector<SpecifierRecord>& records) = 0;
    // True when the source reloaded: its records then stand behind those of
    // other kinds.
    virtual bool Refresh() = 0;
    virtual bool LaunchApp(const char* specifier, bool show, const char* arguments) = 0;
    virtual void RemoveSpecifiers(int kind) = 0;
    // The matched record's kind; SpecifierKindNone for a null or empty
    // specifier and when nothing matches.
    virtual int GetSpecifierKind(const char* specifier) = 0;
};

// New connectors whose sources load their run-time library from the folder
// configured in config at once. Failures to allocate or construct propagate.
IOKMConnectorLib* CreateOKMConnectorLib(const sorvic::tarnel::impl::ConfigMap* config);
IRelayoConnectorLib* CreateRelayoConnectorLib(const sorvic::tarnel::impl::ConfigMap* config);
// Null does nothing.
void ReleaseOKMConnectorLib(IOKMConnectorLib* connector);
void ReleaseRelayoConnectorLib(IRelayoConnectorLib* connector);
