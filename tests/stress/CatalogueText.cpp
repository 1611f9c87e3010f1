#include "CatalogueText.h"

#include "support/CatalogueTexts.h"
#include "support/VeskStandInCopy.h"

namespace stress {

std::string ManifestText(const Known& record)
{
    return tnfoundation::testing::Manifest(record.name, record.version, record.path,
                                           "<Locale>" + record.locale + "</Locale><Group>" + record.group +
                                               "</Group>");
}

std::string ProductsText(const std::vector<Known>& products)
{
    std::vector<std::string> inner;
    for (const Known& product : products)
        inner.push_back(tnfoundation::testing::Product(product.name, product.version, product.path, product.locale));
    return tnfoundation::testing::ProductsList(inner);
}

std::string DatabaseText(const std::vector<Known>& applications, const std::string& prefix)
{
    std::string lines;
    for (size_t i = 0; i < applications.size(); ++i) {
        lines += tnfoundation::testing::VeskApp("{" + prefix + std::to_string(i) + "}",
                                                "code" + prefix + std::to_string(i),
                                                SpecifierText(applications[i]), applications[i].path);
    }
    return lines;
}

}  // namespace stress
