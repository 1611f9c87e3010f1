#include "OKMStandInFolder.h"

#include "catalogue/TextConversions.h"

OKMStandInFolder::OKMStandInFolder(const std::wstring& nameSuffix, const std::wstring& standIn)
    : OKMStandInFolderBase(nameSuffix)
    , OKMStandInCopy(temporaryFolder_.Path(), standIn)
    , config_{{"OKM_LIB_DIR", WideToUTF8(temporaryFolder_.Path().data(), temporaryFolder_.Path().size())}}
{
}
