#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace tnfoundation {
namespace testing {

// A version "1.0" specifier manifest; extra goes inside the root after the
// three required elements.
std::string Manifest(const std::string& name, const std::string& version, const std::string& path,
                     const std::string& extra = "");

// An installed-products list as the installer library hands it out, each
// product given as the inner XML of one "ProductInfo".
std::string ProductsList(const std::initializer_list<std::string>& products);
std::string ProductsList(const std::vector<std::string>& products);
// The inner XML of a "ProductInfo" with these element texts (XML as given).
std::string Product(const std::string& code, const std::string& version, const std::string& path,
                    const std::string& locale = "en_US", const std::string& uwp = "false");

} // namespace testing
} // namespace tnfoundation
