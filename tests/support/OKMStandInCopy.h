#pragma once

#include <cstdint>
#include <string>

#include "support/StandIns.h"

namespace tnfoundation {
namespace testing {

// A copy of a build of the installer library's stand-in as "OKM.dll" in a
// folder, the list and the fault lines it serves beside it (the formats are
// described in tests/standins/okm/OKMStandIn.h), and its test-only exports.
class OKMStandInCopy : public StandInCopy {
public:
    // built: the stand-in to copy, relative to the stand-ins' folder; L""
    // leaves the folder without a library.
    explicit OKMStandInCopy(const std::wstring& folder, const std::wstring& built = L"OKM.dll");

    // The list as UTF-8 text, which the stand-in converts.
    void WriteList(const std::string& utf8) const;
    // The list as UTF-16 units served as they stand.
    void WriteListUnits(const std::wstring& units) const;
    // The list file's bytes as they stand: UTF-8, or FF FE and UTF-16LE units.
    void WriteListBytes(const std::string& bytes) const;
    // Fault lines, "<call> <fault> [<number>]"; "" clears them.
    void WriteFaults(const std::string& lines) const;

    // From the copy, while it is loaded (by the code under test).
    uint32_t CallCount() const;
    uint32_t LengthSeen(uint32_t call) const;
};

} // namespace testing
} // namespace tnfoundation
