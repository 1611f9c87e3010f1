#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "support/StandIns.h"

namespace tnfoundation {
namespace testing {

// A copy of a build of the configuration-database stand-in as
// "sorvic_vesk.dll" in a folder, its data file "vesk.tsv" beside it (the
// format is described at the top of tests/standins/vesk/VeskStandIn.cpp),
// and its test-only exports.
class VeskStandInCopy : public StandInCopy {
public:
    // built: the stand-in to copy, relative to the stand-ins' folder; L""
    // leaves the folder without a library.
    explicit VeskStandInCopy(const std::wstring& folder, const std::wstring& built = L"sorvic_vesk.dll");

    using StandInCopy::Folder;
    std::string FolderUTF8() const;
    // Replaces the data file with the lines.
    void WriteData(const std::string& lines) const;
    // Writes the lines over the data file's start in one write, without
    // truncating it: for data as long as before, so that a reader that reads
    // meanwhile sees the old or the new byte at each place, never a shorter
    // file.
    void OverwriteData(const std::string& lines) const;

    // Of the loaded copy; a failure when it is not loaded.
    int Calls(const std::string& entry) const;
    // The entry points called since the copy loaded or the last clear, in order.
    std::vector<std::string> Order() const;
    void ClearCalls() const;
    int OpenSessions() const;
};

// One line of the data file: the fields joined by tabs, and a line end.
std::string VeskLine(std::initializer_list<std::string> fields);

// Lines that lay out the database the way the configuration-database source
// reads it. The domain whose values are the group entries:
extern const char kVeskGroups[];
// Both last-modified times.
std::string VeskTimes(int config, int product);
// An application with a launch path and a specifier, nothing else.
std::string VeskApp(const std::string& subdomain, const std::string& code, const std::string& specifier,
                    const std::string& launchPath);
// An application without a launch path: the executable's path comes from
// its keys.
std::string VeskBuiltApp(const std::string& subdomain, const std::string& code, const std::string& specifier,
                         const std::string& configPath, const std::string& basename);

} // namespace testing
} // namespace tnfoundation
