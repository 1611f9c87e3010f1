// What a host needs to lay out a catalogue for the library in plain Win32:
// folders and files, and the texts of the specifier manifests and of the
// installed-products list that the installer library serves.
#pragma once

#include <string>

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

// A specifier manifest of format 1.0; an empty locale is left out.
// The specifier string name[-version[-locale[-group]]], written up to the
// first empty part; "" for an empty name.
std::string SpecifierText(const std::string& name, const std::string& version, const std::string& locale,
                          const std::string& group);

std::string Manifest(const std::string& name, const std::string& version, const std::string& locale,
                     const std::string& path);
// One "ProductInfo" element of the installed-products list.
std::string ProductInfo(const std::string& code, const std::string& version, const std::string& locale,
                        const std::string& launchString);
// The installed-products list around the "ProductInfo" elements given.
std::string ProductsList(const std::string& productInfos);

}  // namespace host
