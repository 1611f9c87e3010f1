#include "support/OKMStandIn.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "support/FileBytes.h"
#include "support/StandIns.h"
#include "tests/standins/okm/OKMStandIn.h"

namespace tnfoundation {
namespace testing {

OKMStandIn::OKMStandIn(const std::wstring& folder, const std::wstring& built)
    : folder_(folder)
{
    if (!built.empty())
        CopyStandIn(built, folder_, L"OKM.dll");
}

std::wstring OKMStandIn::LibraryPath() const
{
    return folder_ + L"\\OKM.dll";
}

void OKMStandIn::WriteList(const std::string& utf8) const
{
    WriteListBytes(utf8);
}

void OKMStandIn::WriteListUnits(const std::wstring& units) const
{
    // FF FE comes first, then each unit with its low byte first: 0x0142 becomes 42 01. Unpaired
    // surrogates pass unchanged.
    std::string bytes = "\xFF\xFE";
    for (wchar_t unit : units) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    WriteListBytes(bytes);
}

void OKMStandIn::WriteListBytes(const std::string& bytes) const
{
    WriteFileBytes(folder_ + L"\\" + kOKMStandInListFile, bytes);
}

void OKMStandIn::WriteFaults(const std::string& lines) const
{
    WriteFileBytes(folder_ + L"\\" + kOKMStandInFaultFile, lines);
}

uint32_t OKMStandIn::CallCount() const
{
    auto* count = LoadedExport<OKMStandInCallCountFunction>(LibraryPath(), kOKMStandInCallCountName);
    return count ? count() : 0;
}

uint32_t OKMStandIn::LengthSeen(uint32_t call) const
{
    auto* seen = LoadedExport<OKMStandInLengthSeenFunction>(LibraryPath(), kOKMStandInLengthSeenName);
    return seen ? seen(call) : UINT32_MAX;
}

} // namespace testing
} // namespace tnfoundation
