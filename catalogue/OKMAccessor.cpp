#include "catalogue/OKMAccessor.h"

#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "catalogue/TextConversions.h"
#include "catalogue/XmlNesting.h"

namespace {

using Element = rapidxml::xml_node<char>;

// A numeric reference to a surrogate expands to that surrogate's three-byte
// form, which is no UTF-8: the lead byte 0xED and a second byte from 0xA0.
bool IsEncodedSurrogate(const char* at)
{
    return static_cast<unsigned char>(at[0]) == 0xED && (static_cast<unsigned char>(at[1]) & 0xE0) == 0xA0;
}

// The list reaches the parser as well-formed UTF-8, but such a surrogate
// becomes U+FFFD, as an unpaired surrogate of the list itself does.
void ReplaceEncodedSurrogates(std::string& text)
{
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        if (IsEncodedSurrogate(&text[i]))
            text.replace(i, 3, "\xEF\xBF\xBD");
    }
}

// field := the element's first run of text up to its NUL; "" for a missing
// element and for a text longer than kProductValueLimit units. One scan
// measures the bytes and the UTF-16 units they decode to (one per lead byte,
// two for a four-byte sequence) and looks for an encoded surrogate.
void AssignNodeText(const Element* element, std::string& field)
{
    if (!element)
        return field.clear();
    const char* value = element->value();  // "" when the element has no text
    size_t size = 0;
    size_t units = 0;
    bool surrogate = false;
    for (; value[size]; ++size) {
        const unsigned char byte = static_cast<unsigned char>(value[size]);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
        surrogate = surrogate || (byte == 0xED && IsEncodedSurrogate(value + size));
    }
    if (units > kProductValueLimit)
        return field.clear();
    field.assign(value, size);
    if (surrogate)
        ReplaceEncodedSurrogates(field);
}

// Fills the empty record of one "ProductInfo" where it stands in the list.
void FillFromProductInfo(const Element* product, SpecifierRecord& record)
{
    const Element* code = product->first_node("KVTCode");
    if (!code)
        return;
    AssignNodeText(code, record.name);
    AssignNodeText(product->first_node("VorlexVersion"), record.version);
    const Element* uwp = product->first_node("IsUWPProduct");
    record.isUWP = uwp && std::strcmp(uwp->value(), "true") == 0;
    AssignNodeText(product->first_node("LaunchString"), record.path);
    AssignNodeText(product->first_node("InstallLanguage"), record.locale);
}

}  // namespace

OKMAccessor::OKMAccessor(const sorvic::tarnel::impl::ConfigMap* config)
    : library(config)
{
}

bool OKMAccessor::HasChanged()
{
    return library.DiffersFromSnapshot();
}

void OKMAccessor::ResetChanged()
{
}

bool OKMAccessor::GetGroups(SpecifierGroups&)
{
    return false;
}

bool OKMAccessor::Refresh()
{
    if (!library.GetInstalledProductsList(false))
        return false;
    if (!HasChanged())
        return false;
    // Before the parse: a text that does not parse is not parsed again.
    library.SaveSnapshot();
    RemoveSpecifiers(SpecifierKindInstalledProducts);
    return ParseProductsInfo(library.Text(), specifiers);
}

bool OKMAccessor::RefreshIfChanged()
{
    return OKMAccessor::Refresh();
}

bool OKMAccessor::ParseProductsInfo(const wchar_t* text, std::vector<SpecifierRecord>& records)
{
    // The library sends no byte-order mark; the 8-bit parser would skip one
    // in its UTF-8 form, so it is refused here.
    if (!text || text[0] == 0xFEFF)
        return false;
    // Parsed as UTF-8: the parser's 16-bit form classifies each unit by its
    // low byte, so a single character such as U+0100 spoilt the whole list.
    // The parser writes into the text in place and wants its NUL: converted
    // with the text, it needs no second buffer.
    std::string utf8 = WideToUTF8(text, std::wcslen(text) + 1);
    if (!NestingWithin(utf8.c_str(), kProductsNestingLimit))
        return false;
    // The document carries a 64 KiB node pool, on the heap.
    std::unique_ptr<rapidxml::xml_document<char>> document;
    try {
        document.reset(new rapidxml::xml_document<char>());
        document->parse<rapidxml::parse_no_data_nodes>(&utf8[0]);
    } catch (...) {
        return false;
    }
    const Element* root = document->first_node("ProductsInfo");
    if (!root)
        return false;
    // Counted first: the records are then filled in place in one array that
    // never moves.
    const Element* first = root->first_node("ProductInfo");
    size_t count = 0;
    for (const Element* product = first; product; product = product->next_sibling("ProductInfo"))
        ++count;
    records.reserve(records.size() + count);
    for (const Element* product = first; product; product = product->next_sibling("ProductInfo"))
        FillFromProductInfo(product, records.emplace_back(SpecifierKindInstalledProducts));
    return true;
}
