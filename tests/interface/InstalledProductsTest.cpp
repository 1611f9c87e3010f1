// The installed-products list as the installer library hands it out while it
// changes: a list that grows between the library's calls of one fetch.
#include <gtest/gtest.h>

#include <string>

#include "HostCatalogue.h"
#include "Scenario.h"

namespace {

using host::ProductsListText;
using scenario::Catalogue;
using scenario::kArrow;
using scenario::Step;

// The instance's first Ex operation has no earlier records to fall back on:
// a failed fetch would answer false for every product.
TEST(InstalledProductsTest, AListThatGrowsBetweenTheCallsOfAFetchIsFetched)
{
    const struct {
        const char* what;
        std::string faults;
    } cases[] = {
        {"by a product's worth", "2 grow 200"},
        {"by more than the grown buffer holds", "2 grow 5000"},
        {"between every call, three times", "2 grow 5000\n3 grow 20000\n4 grow 80000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Catalogue catalogue;
        catalogue.WriteProducts(ProductsListText({{"OKA", "1.0", "C:\\Apps\\oka.exe"}}));
        catalogue.WriteProductFaults(c.faults);
        scenario::ExpectEveryAnswer(catalogue.Run(
            catalogue.Configure() + Step({"GetInstance", kArrow, "0 new"}) +
            Step({"IsAppInstalledEX", "OKA-1.0", kArrow, "true"}) +
            Step({"GetAppPathEx", "OKA", kArrow, scenario::PathAnswer("C:\\Apps\\oka.exe")}) +
            Step({"ReleaseInstance"})));
    }
}

}  // namespace
