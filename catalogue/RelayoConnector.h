// The connector over the configuration-database source, into which the
// external manifests are merged.
#pragma once

#include "catalogue/Connector.h"
#include "catalogue/ConnectorLibs.h"
#include "catalogue/ConfigMap.h"

class RelayoConnector : public Connector<IRelayoConnectorLib>
{
public:
    // Its source loads the configuration-database library at once.
    explicit RelayoConnector(const sorvic::tarnel::impl::ConfigMap* config);

    std::string GetAppPath(const char* specifier, int* kind) override;
    bool LaunchApp(const char* specifier, bool show, const char* arguments) override;
    int GetSpecifierKind(const char* specifier) override;
};
