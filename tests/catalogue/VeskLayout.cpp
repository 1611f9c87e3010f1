#include "VeskLayout.h"

#include "support/VeskStandIn.h"

using tnfoundation::testing::VeskLine;

const char kVeskGroups[] = "/sorvic/relayo/groups";

std::string VeskTimes(int config, int product)
{
    return VeskLine({"config-time", std::to_string(config)}) + VeskLine({"product-time", std::to_string(product)});
}

std::string VeskApp(const std::string& subdomain, const std::string& code, const std::string& specifier,
                    const std::string& launchPath)
{
    return VeskLine({"subdomain", subdomain}) + VeskLine({"value", subdomain, "RelayoCode", code}) +
           VeskLine({"launch", subdomain, launchPath}) + VeskLine({"value", code, "Specifier", specifier});
}

std::string VeskBuiltApp(const std::string& subdomain, const std::string& code, const std::string& specifier,
                         const std::string& configPath, const std::string& basename)
{
    // The parts of the executable's path lie in different domains: QLVConfigPath under the
    // subdomain, ExecutableBasename under the code.
    return VeskLine({"subdomain", subdomain}) + VeskLine({"value", subdomain, "RelayoCode", code}) +
           VeskLine({"value", subdomain, "QLVConfigPath", configPath}) +
           VeskLine({"value", code, "Specifier", specifier}) +
           VeskLine({"value", code, "ExecutableBasename", basename});
}
