/*
 * Answers path, launch and kind requests through the Connector base, which is given a new
 * ZRKAccessor as its source; launching first resolves the path with GetAppPath.
 */
#include "catalogue/RelayoConnector.h"

#include "catalogue/ZRKAccessor.h"

RelayoConnector::RelayoConnector(const sorvic::tarnel::impl::ConfigMap* config)
    : Connector<IRelayoConnectorLib>(new ZRKAccessor(config))
{
}

std::string RelayoConnector::GetAppPath(const char* specifier, int* kind)
{
    return PathOf(specifier, kind, SpecifierKindConfigDatabase);
}

bool RelayoConnector::LaunchApp(const char* specifier, bool show, const char* arguments)
{
    return Launch(GetAppPath(specifier, nullptr), show, arguments, false);
}

int RelayoConnector::GetSpecifierKind(const char* specifier)
{
    // The record's kind counts only after a Match; any other result gives SpecifierKindNone.
    SpecifierRecord match(SpecifierKindConfigDatabase);
    return Lookup(specifier, match) == LookupResult::Match ? match.kind : SpecifierKindNone;
}

IRelayoConnectorLib* CreateRelayoConnectorLib(const sorvic::tarnel::impl::ConfigMap* config)
{
    return new RelayoConnector(config);
}

void ReleaseRelayoConnectorLib(IRelayoConnectorLib* connector)
{
    // Pairs with the new in CreateRelayoConnectorLib; a null pointer does nothing.
    delete connector;
}
