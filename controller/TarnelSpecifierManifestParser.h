// Specifier manifests: small XML files that make one application known without
// the configuration database, and the parser of their version "1.0".
//
//   <SpecifierManifest Version="1.0">
//     <Name>app</Name> <Version>1.2</Version> <Path>C:\App\app.exe</Path>
//     <Locale>en_US</Locale> <Group>rl/60</Group>   (both optional)
//   </SpecifierManifest>
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "catalogue/SpecifierRecord.h"

namespace sorvic {
namespace tarnel {
namespace impl {

// A manifest of this size or more is not read.
constexpr std::streamoff kManifestSizeLimit = 0x100000;
// A value longer than this (after entity expansion) counts as empty.
constexpr size_t kManifestValueLimit = 1024;
// A manifest whose elements nest deeper than this is refused before the XML
// parser, which recurses once per level, could exhaust the thread's stack.
constexpr size_t kManifestNestingLimit = 64;

class ITarnelSpecifierManifestParser
{
public:
    virtual ~ITarnelSpecifierManifestParser();
    // Reads the whole stream; a new record that the caller deletes, or null
    // when the stream holds no valid manifest. A bad file never throws.
    virtual SpecifierRecord* Parse(std::istream& stream) = 0;
};

class TarnelSpecifierManifestParser1_0 : public ITarnelSpecifierManifestParser
{
public:
    ~TarnelSpecifierManifestParser1_0() override;
    // Version "1.0"; the record has kind SpecifierKindConfigDatabase.
    SpecifierRecord* Parse(std::istream& stream) override;
};

// The stream's whole content and one NUL byte behind it; empty when the stream
// is not open, its size cannot be told or is kManifestSizeLimit or more, or
// the read left it bad. A text-mode read may deliver fewer bytes than the
// size: a NUL then ends the text behind the bytes delivered.
std::vector<char> ReadStreamContents(std::istream& stream);

// The value of an element or attribute up to its NUL; "" for a null node and
// for a value longer than kManifestValueLimit.
std::string GetNodeText(const rapidxml::xml_base<char>* node);

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
