// What a host needs to lay out a catalogue for the library in plain Win32:
// folders and files, and the texts of the specifier manifests and of the
// installed-products list that the installer library serves.
#pragma once

#include <string>
#include <vector>

namespace host {

std::string ToUTF8(const std::wstring& text);
// The folder of the running program, with a trailing backslash.
std::wstring ProgramFolder();
// Creates or replaces the file with the bytes.
bool WriteTextFile(const std::wstring& path, const std::string& text);
// Creates the folder and every missing folder above it.
bool MakeFolders(const std::wstring& path);
// Removes the file or the folder with everything in it.
void RemoveTree(const std::wstring& path);
// The temporary folder's path for a name, without a trailing backslash.
std::wstring TemporaryPath(const std::wstring& name);

// The specifier string name[-version[-locale[-group]]], written up to the
// first empty part; "" for an empty name.
std::string SpecifierText(const std::string& name, const std::string& version, const std::string& locale,
                          const std::string& group);

// The elements of a specifier manifest of format 1.0, each written as it
// stands (XML text). The required ones come first, so that a braced list
// with three texts gives name, version and path.
struct ManifestFields {
    std::string name;
    std::string version;
    std::string path;
    // Left out when empty; a braced list may stop before them.
    std::string locale{};
    std::string group{};
};
// The manifest, one element a line with CR LF line ends, as an editor saves it.
std::string ManifestText(const ManifestFields& manifest);

// The elements of one product of the installed-products list, each written
// as it stands (XML text); the required ones come first.
struct ProductFields {
    std::string code;
    std::string version;
    std::string launchString;
    std::string locale = "en_US";
    bool uwp = false;
};
// The installed-products list as the installer library hands it out: a
// declaration, and a line for each "ProductInfo" element.
std::string ProductsListText(const std::vector<ProductFields>& products);

}  // namespace host
