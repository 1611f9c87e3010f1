// The connector over the installed-products source.
#pragma once

#include "catalogue/Connector.h"
#include "catalogue/ConnectorLibs.h"
#include "catalogue/ConfigMap.h"

class OKMConnector : public Connector<IOKMConnectorLib>
{
public:
    // Its source loads the installer library at once.
    explicit OKMConnector(const sorvic::tarnel::impl::ConfigMap* config);

    std::string GetAppPath(const char* specifier, int* kind, bool flag) override;
    bool LaunchApp(const char* specifier, bool show, const char* arguments) override;
    bool IsUWPProduct(const char* specifier) override;
};
