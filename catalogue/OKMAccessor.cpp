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

// The UTF-16 units that well-formed UTF-8 text decodes to: one per lead byte,
// two for a four-byte sequence.
size_t UTF16Length(const char* text, size_t size)
{
    size_t units = 0;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// The list reaches the parser as well-formed UTF-8, but a numeric reference
// to a surrogate expands to that surrogate's three-byte form, which is none:
// it becomes U+FFFD, as an unpaired surrogate of the list itself does.
void ReplaceEncodedSurrogates(std::string& text)
{
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) == 0xED && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0xA0)
            text.replace(i, 3, "\xEF\xBF\xBD");
    }
}

// The element's first run of text up to its NUL; "" for a missing element
// and for a text longer than kProductValueLimit units.
std::string GetNodeText(const Element* element)
{
    if (!element)
        return std::string();
    const char* value = element->value();  // "" when the element has no text
    const size_t size = std::strlen(value);
    if (UTF16Length(value, size) > kProductValueLimit)
        return std::string();
    std::string text(value, size);
    ReplaceEncodedSurrogates(text);
    return text;
}

SpecifierRecord RecordFromProductInfo(const Element* product)
{
    SpecifierRecord record(SpecifierKindInstalledProducts);
    const Element* code = product->first_node("KVTCode");
    if (!code)
        return record;
    record.name = GetNodeText(code);
    record.version = GetNodeText(product->first_node("VorlexVersion"));
    record.isUWP = GetNodeText(product->first_node("IsUWPProduct")) == "true";
    record.path = GetNodeText(product->first_node("LaunchString"));
    record.locale = GetNodeText(product->first_node("InstallLanguage"));
    return record;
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
    std::string utf8 = WideToUTF8(text, std::wcslen(text));
    if (!NestingWithin(utf8.c_str(), kProductsNestingLimit))
        return false;
    // The parser writes into the text in place and wants its NUL; the
    // document carries a 64 KiB node pool, on the heap.
    utf8.push_back('\0');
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
    for (const Element* product = root->first_node("ProductInfo"); product;
         product = product->next_sibling("ProductInfo"))
        records.push_back(RecordFromProductInfo(product));
    return true;
}
