// The family's product codes: a fixed table pairing each application's short
// name with its code of three or four capital letters.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/SpecifierRecord.h"

class ProductCodeMap
{
public:
    // The process-wide table, made on first use. Calls of GetInstance and
    // ReleaseInstance from several threads take turns; a table handed out
    // stays valid until ReleaseInstance.
    static ProductCodeMap* GetInstance();
    // Destroys the table, if there is one; the next GetInstance makes a new one.
    static void ReleaseInstance();

    // The name of the first entry, in the map's order, whose code is code
    // exactly; "" when there is none.
    std::string NameForCode(const std::string& code) const;
    // The code of the name, matched exactly; "" when the name is not in the table.
    std::string CodeForName(const std::string& name) const;
    // For each record whose name is a product code, in order: the product's
    // name, then "-" and the version when there is one, and only then "-" and
    // the locale when there is one. Records of other names give nothing.
    std::vector<std::string> BuildSpecifiers(const std::vector<SpecifierRecord>& records) const;

    ProductCodeMap(const ProductCodeMap&) = delete;
    ProductCodeMap& operator=(const ProductCodeMap&) = delete;

private:
    ProductCodeMap();

    std::unordered_map<std::string, std::string> codes;  // name -> code
};
