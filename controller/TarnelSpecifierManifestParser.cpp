#include "controller/TarnelSpecifierManifestParser.h"

#include <cstring>
#include <fstream>
#include <memory>

#include "catalogue/XmlNesting.h"

namespace sorvic {
namespace tarnel {
namespace impl {

namespace {

bool IsOpen(std::istream& stream)
{
    std::streambuf* buffer = stream.rdbuf();
    if (!buffer || stream.fail())
        return false;
    if (auto* file = dynamic_cast<std::filebuf*>(buffer))
        return file->is_open();
    return true;
}

}  // namespace

ITarnelSpecifierManifestParser::~ITarnelSpecifierManifestParser() = default;

TarnelSpecifierManifestParser1_0::~TarnelSpecifierManifestParser1_0() = default;

std::vector<char> ReadStreamContents(std::istream& stream)
{
    std::vector<char> buffer;
    if (!IsOpen(stream))
        return buffer;
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();  // -1 when it cannot be told
    if (size < 0 || size >= kManifestSizeLimit)
        return buffer;
    stream.seekg(0, std::ios::beg);
    buffer.assign(static_cast<size_t>(size) + 1, '\0');
    stream.read(buffer.data(), size);  // a short read is no error
    if (stream.bad()) {
        buffer.clear();
        return buffer;
    }
    // A text-mode read of a large file leaves untranslated bytes of the file
    // behind the ones it counts: the text ends where the count says.
    buffer[static_cast<size_t>(stream.gcount())] = '\0';
    return buffer;
}

std::string GetNodeText(const rapidxml::xml_base<char>* node)
{
    if (!node)
        return std::string();
    const char* value = node->value();  // "" when the node has no value
    const size_t length = std::strlen(value);
    if (length > kManifestValueLimit)
        return std::string();
    return std::string(value, length);
}

SpecifierRecord* TarnelSpecifierManifestParser1_0::Parse(std::istream& stream)
{
    std::vector<char> buffer = ReadStreamContents(stream);
    if (buffer.empty())
        return nullptr;

    // The document carries a 64 KiB node pool: on the heap, not on the
    // caller's stack.
    std::unique_ptr<rapidxml::xml_document<char>> document;
    try {
        if (!NestingWithin(buffer.data(), kManifestNestingLimit))
            return nullptr;
        document.reset(new rapidxml::xml_document<char>());
        document->parse<rapidxml::parse_no_data_nodes>(buffer.data());
    } catch (...) {
        return nullptr;
    }

    const rapidxml::xml_node<char>* root = document->first_node("SpecifierManifest");
    if (!root)
        return nullptr;
    const rapidxml::xml_attribute<char>* formatVersion = root->first_attribute("Version");
    if (!formatVersion || GetNodeText(formatVersion) != "1.0")
        return nullptr;

    const std::string name = GetNodeText(root->first_node("Name"));
    if (name.empty())
        return nullptr;
    const std::string version = GetNodeText(root->first_node("Version"));
    if (version.empty())
        return nullptr;
    const std::string path = GetNodeText(root->first_node("Path"));
    if (path.empty())
        return nullptr;
    const std::string locale = GetNodeText(root->first_node("Locale"));
    const std::string group = GetNodeText(root->first_node("Group"));

    std::unique_ptr<SpecifierRecord> record(new SpecifierRecord(SpecifierKindConfigDatabase));
    record->name = name;
    record->version = version;
    record->path = path;
    record->locale = locale;
    record->group = group;
    return record.release();
}

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
