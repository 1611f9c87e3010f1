/*
 * Copies the fields of Known records into the shared test helpers that produce each text form, so
 * the formats themselves live there.
 */
#include "CatalogueText.h"

#include "HostCatalogue.h"
#include "support/VeskStandInCopy.h"

namespace stress {

std::string ManifestText(const Known& record)
{
    return host::ManifestText({record.name, record.version, record.path, record.locale, record.group});
}

std::string ProductsText(const std::vector<Known>& products)
{
    std::vector<host::ProductFields> fields;
    for (const Known& product : products)
        fields.push_back({product.name, product.version, product.path, product.locale});
    return host::ProductsListText(fields);
}

std::string DatabaseText(const std::vector<Known>& applications, const std::string& prefix)
{
    std::string lines;
    // The index keeps the applications of one call apart, and prefix those of several calls: with
    // prefix "b" the second record gets subdomain "{b1}" and code domain "codeb1".
    for (size_t i = 0; i < applications.size(); ++i) {
        lines += tnfoundation::testing::VeskApp("{" + prefix + std::to_string(i) + "}",
                                                "code" + prefix + std::to_string(i),
                                                SpecifierText(applications[i]), applications[i].path);
    }
    return lines;
}

}  // namespace stress
