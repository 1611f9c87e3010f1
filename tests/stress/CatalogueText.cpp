#include "CatalogueText.h"

#include "support/VeskStandIn.h"

namespace stress {

using tnfoundation::testing::VeskLine;

std::string ManifestText(const Known& record)
{
    return "<SpecifierManifest Version=\"1.0\"><Name>" + record.name + "</Name><Version>" + record.version +
           "</Version><Locale>" + record.locale + "</Locale><Group>" + record.group + "</Group><Path>" + record.path +
           "</Path></SpecifierManifest>";
}

std::string ProductsText(const std::vector<Known>& products)
{
    std::string list = "<ProductsInfo>";
    for (const Known& product : products)
        list += "<ProductInfo><KVTCode>" + product.name + "</KVTCode><VorlexVersion>" + product.version +
                "</VorlexVersion><InstallLanguage>" + product.locale + "</InstallLanguage><LaunchString>" +
                product.path + "</LaunchString></ProductInfo>";
    return list + "</ProductsInfo>";
}

std::string DatabaseText(const std::vector<Known>& applications, const std::string& prefix)
{
    std::string lines;
    for (size_t i = 0; i < applications.size(); ++i) {
        const std::string subdomain = "{" + prefix + std::to_string(i) + "}";
        const std::string code = "code" + prefix + std::to_string(i);
        lines += VeskLine({"subdomain", subdomain}) + VeskLine({"launch", subdomain, applications[i].path}) +
                 VeskLine({"value", subdomain, "RelayoCode", code}) +
                 VeskLine({"value", code, "Specifier", SpecifierText(applications[i])});
    }
    return lines;
}

}  // namespace stress
