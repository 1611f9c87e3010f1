/*
 * Builds the XML texts of manifests and product lists by plain concatenation. Values are not
 * escaped, so a caller passes "&amp;" for an ampersand, and can also pass markup on purpose.
 */
#include "support/CatalogueTexts.h"

namespace tnfoundation {
namespace testing {

std::string Manifest(const std::string& name, const std::string& version, const std::string& path,
                     const std::string& extra)
{
    return "<SpecifierManifest Version=\"1.0\"><Name>" + name + "</Name><Version>" + version + "</Version><Path>" +
           path + "</Path>" + extra + "</SpecifierManifest>";
}

std::string ProductsList(const std::initializer_list<std::string>& products)
{
    // The explicit vector selects the other overload; handing on the list itself would call this
    // function again without end.
    return ProductsList(std::vector<std::string>(products));
}

std::string ProductsList(const std::vector<std::string>& products)
{
    std::string list = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<ProductsInfo>\n";
    // Products keep their order, one line each; an empty vector leaves a ProductsInfo root without
    // child elements.
    for (const std::string& product : products)
        list += "  <ProductInfo>" + product + "</ProductInfo>\n";
    return list + "</ProductsInfo>\n";
}

std::string Product(const std::string& code, const std::string& version, const std::string& path,
                    const std::string& locale, const std::string& uwp)
{
    return "<KVTCode>" + code + "</KVTCode><VorlexVersion>" + version + "</VorlexVersion><IsUWPProduct>" + uwp +
           "</IsUWPProduct><LaunchString>" + path + "</LaunchString><InstallLanguage>" + locale +
           "</InstallLanguage>";
}

} // namespace testing
} // namespace tnfoundation
