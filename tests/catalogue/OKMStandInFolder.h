// A fresh folder holding a copy of the installer library's stand-in, the
// list and faults it serves, and a configuration that names the folder.
#pragma once

#include <cstdint>
#include <string>

#include "controller/ConfigMap.h"
#include "support/TemporaryFolder.h"

class OKMStandInFolder
{
public:
    // standIn: the built stand-in to copy, relative to the stand-ins' folder;
    // L"" leaves the folder without a library. nameSuffix ends the folder's
    // name.
    explicit OKMStandInFolder(const std::wstring& nameSuffix = L"", const std::wstring& standIn = L"OKM.dll");

    // "OKM_LIB_DIR" -> the folder, in UTF-8.
    const sorvic::tarnel::impl::ConfigMap& Config() const { return config_; }
    const tnfoundation::testing::TemporaryFolder& Folder() const { return folder_; }
    // The copy's path.
    std::wstring LibraryPath() const;

    // The list as UTF-8 text, which the stand-in converts.
    void WriteList(const std::string& utf8) const;
    // The list as UTF-16 units served as they stand.
    void WriteListUnits(const std::wstring& units) const;
    // Fault lines, "<call> <fault> [<number>]"; "" clears them.
    void WriteFaults(const std::string& lines) const;

    // From the copy, while it is loaded (by the code under test).
    uint32_t CallCount() const;
    uint32_t LengthSeen(uint32_t call) const;

private:
    tnfoundation::testing::TemporaryFolder folder_;
    sorvic::tarnel::impl::ConfigMap config_;
};
