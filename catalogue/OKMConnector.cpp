/*
 * Serves the installed-products interface by putting an OKMAccessor, which the base then owns,
 * behind the shared lookup. Queries differ only in what they take from the matched record and in
 * their answers without one.
 */
#include "catalogue/OKMConnector.h"

#include "catalogue/OKMAccessor.h"

OKMConnector::OKMConnector(const sorvic::tarnel::impl::ConfigMap* config)
    : Connector<IOKMConnectorLib>(new OKMAccessor(config))
{
}

std::string OKMConnector::GetAppPath(const char* specifier, int* kind, bool)
{
    return PathOf(specifier, kind, SpecifierKindInstalledProducts);
}

bool OKMConnector::LaunchApp(const char* specifier, bool show, const char* arguments)
{
    const std::string path = GetAppPath(specifier, nullptr, true);
    // Also stops a matched record without a path. A null or empty specifier ends here too, so the
    // true that IsUWPProduct gives for it never reaches Launch.
    if (path.empty())
        return false;
    return Launch(path, show, arguments, IsUWPProduct(specifier));
}

bool OKMConnector::IsUWPProduct(const char* specifier)
{
    SpecifierRecord match(SpecifierKindConfigDatabase);
    switch (Lookup(specifier, match)) {
    case LookupResult::NoSpecifier:
        return true;
    case LookupResult::NoMatch:
        return false;
    case LookupResult::Match:
        break;
    }
    return match.isUWP;
}

IOKMConnectorLib* CreateOKMConnectorLib(const sorvic::tarnel::impl::ConfigMap* config)
{
    return new OKMConnector(config);
}

void ReleaseOKMConnectorLib(IOKMConnectorLib* connector)
{
    delete connector;
}
