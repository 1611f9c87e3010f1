/*
 * Translates between application names and product codes through a hash map filled from a fixed
 * table when the shared instance is made. The mutex covers only the making and deleting of that
 * instance; lookups take no lock, since the map does not change after construction.
 * BuildSpecifiers uses NameForCode to turn records that carry a code as their name into specifier
 * strings.
 */
#include "catalogue/ProductCodeMap.h"

#include <mutex>

namespace {

struct ProductRow
{
    const char* name;
    const char* code;
};

// The family's applications; the two editions of Gorvane share one code.
constexpr ProductRow kProductRows[] = {
    {"Quillon", "QLN"},  {"Brastow", "BRS"}, {"Cendra", "CND"},      {"Dovrin", "DVR"},   {"Elmarq", "ELM"},
    {"Faltry", "FLT"},   {"Gorvane", "GRV"}, {"GorvaneLite", "GRV"}, {"Hestle", "HST"},   {"Istrel", "ISTR"},
    {"Jundra", "JND"},   {"Kelvane", "KLV"}, {"Lumisk", "LMSK"},     {"Morvel", "MRV"},   {"Nessary", "NSY"},
};

std::mutex gInstanceLock;
ProductCodeMap* gInstance = nullptr;

} // namespace

ProductCodeMap::ProductCodeMap()
{
    for (const ProductRow& row : kProductRows)
        codes.emplace(row.name, row.code);
}

ProductCodeMap* ProductCodeMap::GetInstance()
{
    const std::lock_guard<std::mutex> guard(gInstanceLock);
    if (gInstance == nullptr)
        gInstance = new ProductCodeMap();
    return gInstance;
}

void ProductCodeMap::ReleaseInstance()
{
    const std::lock_guard<std::mutex> guard(gInstanceLock);
    delete gInstance;
    gInstance = nullptr;
}

std::string ProductCodeMap::NameForCode(const std::string& code) const
{
    // A linear scan, because the map is keyed by name; for "GRV" the hash order decides between
    // Gorvane and GorvaneLite.
    for (const auto& entry : codes) {
        if (entry.second == code)
            return entry.first;
    }
    return std::string();
}

std::string ProductCodeMap::CodeForName(const std::string& name) const
{
    const auto found = codes.find(name);
    return found == codes.end() ? std::string() : found->second;
}

std::vector<std::string> ProductCodeMap::BuildSpecifiers(const std::vector<SpecifierRecord>& records) const
{
    std::vector<std::string> specifiers;
    for (const SpecifierRecord& record : records) {
        std::string specifier = NameForCode(record.name);
        if (specifier.empty())
            continue;
        // Parts of a specifier are told apart by position, so a locale without a version is
        // dropped: "Quillon-en" would be parsed with "en" as its version.
        if (!record.version.empty()) {
            specifier += "-" + record.version;
            if (!record.locale.empty())
                specifier += "-" + record.locale;
        }
        specifiers.push_back(specifier);
    }
    return specifiers;
}
