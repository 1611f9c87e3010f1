// The files of a laid-out catalogue as text: manifests, installed-products
// lists and configuration-database lines for records whose texts need no
// escaping.
#pragma once

#include <string>
#include <vector>

#include "Oracle.h"

namespace stress {

// A version "1.0" manifest of the record.
std::string ManifestText(const Known& record);
// An installed-products list: a product per record, its name the code.
std::string ProductsText(const std::vector<Known>& products);
// Configuration-database lines of one application per record, each with its
// launch path: subdomain "{<prefix><i>}", code domain "code<prefix><i>".
std::string DatabaseText(const std::vector<Known>& applications, const std::string& prefix = "");

}  // namespace stress
