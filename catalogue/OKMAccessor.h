// The installed-products source: fetches the installer library's XML list at
// every refresh and rebuilds its records, of kind
// SpecifierKindInstalledProducts, only when the text changed.
//
//   <ProductsInfo>
//     <ProductInfo>
//       <KVTCode>app</KVTCode> <VorlexVersion>1.2</VorlexVersion>
//       <IsUWPProduct>false</IsUWPProduct> <LaunchString>C:\App\app.exe</LaunchString>
//       <InstallLanguage>en_US</InstallLanguage>
//     </ProductInfo>
//   </ProductsInfo>
#pragma once

#include <cstddef>
#include <vector>

#include "catalogue/DataProvider.h"
#include "catalogue/OKMLibrary.h"

// A value longer than this, in UTF-16 units, counts as empty.
constexpr size_t kProductValueLimit = 1024;
// A list whose elements nest deeper than this is refused before the XML
// parser, which recurses once per level, could exhaust the thread's stack.
constexpr size_t kProductsNestingLimit = 64;

class OKMAccessor : public DataProvider
{
public:
    // Loads the installer library at once.
    explicit OKMAccessor(const sorvic::tarnel::impl::ConfigMap* config);

    // Whether the latest fetched text differs from the one last parsed.
    bool HasChanged() override;
    // Nothing: Refresh takes the snapshot, before it parses.
    void ResetChanged() override;
    // False; out is left as it was. This source has no groups.
    bool GetGroups(SpecifierGroups& out) override;
    // Fetches the list; when it changed, replaces the installed-products
    // records with those of the new text. False when the fetch failed (the
    // records and the snapshot stay), when the text is unchanged, or when it
    // does not parse (the records are then gone until the text changes).
    bool Refresh() override;
    // The same steps, bound to this class: a derived source's Refresh does
    // not replace them.
    bool RefreshIfChanged();

    // Appends one record per "ProductInfo" of the NUL-terminated UTF-16 list
    // to records. False, with records untouched, for a null text, a leading
    // byte-order mark, nesting beyond kProductsNestingLimit, a parse error or
    // no "ProductsInfo" root. Texts reach the records as UTF-8; an unpaired
    // surrogate becomes U+FFFD.
    static bool ParseProductsInfo(const wchar_t* text, std::vector<SpecifierRecord>& records);

private:
    OKMLibrary library;
};
