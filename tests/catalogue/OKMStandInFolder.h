// A fresh folder holding a copy of the installer library's stand-in, the
// list and faults it serves, and a configuration that names the folder.
#pragma once

#include <string>

#include "catalogue/ConfigMap.h"
#include "support/OKMStandInCopy.h"
#include "support/TemporaryFolder.h"

// The folder is made before the stand-in is copied into it.
struct OKMStandInFolderBase
{
    explicit OKMStandInFolderBase(const std::wstring& nameSuffix) : temporaryFolder_(nameSuffix) {}
    tnfoundation::testing::TemporaryFolder temporaryFolder_;
};

class OKMStandInFolder : private OKMStandInFolderBase, public tnfoundation::testing::OKMStandInCopy
{
public:
    // standIn: the built stand-in to copy, relative to the stand-ins' folder;
    // L"" leaves the folder without a library. nameSuffix ends the folder's
    // name.
    explicit OKMStandInFolder(const std::wstring& nameSuffix = L"", const std::wstring& standIn = L"OKM.dll");

    // "OKM_LIB_DIR" -> the folder, in UTF-8.
    const sorvic::tarnel::impl::ConfigMap& Config() const { return config_; }
    const tnfoundation::testing::TemporaryFolder& Folder() const { return temporaryFolder_; }

private:
    sorvic::tarnel::impl::ConfigMap config_;
};
