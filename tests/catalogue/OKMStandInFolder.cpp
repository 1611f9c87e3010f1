#include "OKMStandInFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "catalogue/LibraryLoading.h"
#include "support/StandIns.h"
#include "tests/standins/okm/OKMStandIn.h"

namespace {

// The copy's test export, or null (a failure) when the copy is not loaded.
template <class Function>
Function* StandInExport(const std::wstring& path, const char* name)
{
    HMODULE module = ::GetModuleHandleW(path.c_str());
    EXPECT_NE(module, nullptr) << "the stand-in is not loaded";
    return GetEntryPoint<Function>(module, name);
}

}  // namespace

OKMStandInFolder::OKMStandInFolder(const std::wstring& nameSuffix, const std::wstring& standIn)
    : folder_(nameSuffix)
    , config_{{"OKM_LIB_DIR", WideToUTF8(folder_.Path().data(), folder_.Path().size())}}
{
    if (!standIn.empty()) {
        EXPECT_TRUE(::CopyFileW(tnfoundation::testing::StandInPath(standIn).c_str(), LibraryPath().c_str(), TRUE))
            << ::GetLastError();
    }
}

std::wstring OKMStandInFolder::LibraryPath() const
{
    return folder_.Child(L"OKM.dll");
}

void OKMStandInFolder::WriteList(const std::string& utf8) const
{
    folder_.WriteFile(kOKMStandInListFile, utf8);
}

void OKMStandInFolder::WriteListUnits(const std::wstring& units) const
{
    std::string bytes = "\xFF\xFE";
    for (wchar_t unit : units) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    folder_.WriteFile(kOKMStandInListFile, bytes);
}

void OKMStandInFolder::WriteFaults(const std::string& lines) const
{
    folder_.WriteFile(kOKMStandInFaultFile, lines);
}

uint32_t OKMStandInFolder::CallCount() const
{
    auto* count = StandInExport<OKMStandInCallCountFunction>(LibraryPath(), kOKMStandInCallCountName);
    return count ? count() : 0;
}

uint32_t OKMStandInFolder::LengthSeen(uint32_t call) const
{
    auto* seen = StandInExport<OKMStandInLengthSeenFunction>(LibraryPath(), kOKMStandInLengthSeenName);
    return seen ? seen(call) : UINT32_MAX;
}
