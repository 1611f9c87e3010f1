/*
 * Serves a test with a list and fault lines written beside a copied library, and reads figures
 * back through that library's exports. The base class makes the copy and supplies the folder and
 * path used here, so the files and the library share one folder.
 */
#include "support/OKMStandInCopy.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "support/FileBytes.h"
#include "tests/standins/okm/OKMStandIn.h"

namespace tnfoundation {
namespace testing {

OKMStandInCopy::OKMStandInCopy(const std::wstring& folder, const std::wstring& built)
    : StandInCopy(built, folder, L"OKM.dll")
{
}

void OKMStandInCopy::WriteList(const std::string& utf8) const
{
    WriteListBytes(utf8);
}

void OKMStandInCopy::WriteListUnits(const std::wstring& units) const
{
    std::string bytes = "\xFF\xFE";
    for (wchar_t unit : units) {
        // Low byte, then high byte: 0x20AC gives AC 20. Units are not checked for pairing, so a
        // lone surrogate is kept.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    WriteListBytes(bytes);
}

void OKMStandInCopy::WriteListBytes(const std::string& bytes) const
{
    WriteFileBytes(Folder() + L"\\" + kOKMStandInListFile, bytes);
}

void OKMStandInCopy::WriteFaults(const std::string& lines) const
{
    WriteFileBytes(Folder() + L"\\" + kOKMStandInFaultFile, lines);
}

uint32_t OKMStandInCopy::CallCount() const
{
    auto* count = LoadedExport<OKMStandInCallCountFunction>(LibraryPath(), kOKMStandInCallCountName);
    return count ? count() : 0;
}

uint32_t OKMStandInCopy::LengthSeen(uint32_t call) const
{
    auto* seen = LoadedExport<OKMStandInLengthSeenFunction>(LibraryPath(), kOKMStandInLengthSeenName);
    return seen ? seen(call) : UINT32_MAX;
}

} // namespace testing
} // namespace tnfoundation
