#include "support/VeskStandIn.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>

#include "support/FileBytes.h"
#include "support/StandIns.h"
#include "support/UTF8Text.h"
#include "tests/standins/vesk/VeskStandInExports.h"

namespace tnfoundation {
namespace testing {

VeskStandIn::VeskStandIn(const std::wstring& folder, const std::wstring& built)
    : folder_(folder)
{
    // An empty name skips the copy, so the folder gets no library from here.
    if (!built.empty())
        CopyStandIn(built, folder_, L"sorvic_vesk.dll");
}

std::string VeskStandIn::FolderUTF8() const
{
    return WideToUTF8(folder_);
}

std::wstring VeskStandIn::Library() const
{
    return folder_ + L"\\sorvic_vesk.dll";
}

void VeskStandIn::WriteData(const std::string& lines) const
{
    WriteFileBytes(folder_ + L"\\vesk.tsv", lines);
}

void VeskStandIn::OverwriteData(const std::string& lines) const
{
    // OPEN_EXISTING keeps the file's length: writing "abc" over "vwxyz" leaves "abcyz". The
    // sharing flags let other handles stay open meanwhile.
    const HANDLE file = ::CreateFileW((folder_ + L"\\vesk.tsv").c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    // On failure this returns from the method at once, so nothing is written to or closed on an
    // invalid handle.
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << ::GetLastError();
    DWORD written = 0;
    EXPECT_TRUE(::WriteFile(file, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr));
    ::CloseHandle(file);
}

int VeskStandIn::Calls(const std::string& entry) const
{
    auto* count = LoadedExport<VeskStandInCallCountFunction>(Library(), "veskStandInCallCount");
    // -1 can't be mistaken for a real count of 0 calls.
    return count ? count(entry.c_str()) : -1;
}

std::vector<std::string> VeskStandIn::Order() const
{
    std::vector<std::string> names;
    auto* order = LoadedExport<VeskStandInCallOrderFunction>(Library(), "veskStandInCallOrder");
    // An empty list results both here and when no calls are recorded.
    if (!order)
        return names;
    // The export returns one string of names, which is split at whitespace.
    std::istringstream in(order());
    for (std::string name; in >> name;)
        names.push_back(name);
    return names;
}

void VeskStandIn::ClearCalls() const
{
    if (auto* clear = LoadedExport<VeskStandInClearCallsFunction>(Library(), "veskStandInClearCalls"))
        clear();
}

int VeskStandIn::OpenSessions() const
{
    auto* open = LoadedExport<VeskStandInOpenSessionsFunction>(Library(), "veskStandInOpenSessions");
    return open ? open() : -1;
}

std::string VeskLine(std::initializer_list<std::string> fields)
{
    std::string line;
    // Empty before the first field and a tab after it, so {"a", "b"} becomes "a\tb\n" and no
    // fields give just "\n".
    const char* separator = "";
    for (const std::string& field : fields) {
        line += separator + field;
        separator = "\t";
    }
    return line + "\n";
}

const char kVeskGroups[] = "/sorvic/relayo/groups";

std::string VeskTimes(int config, int product)
{
    return VeskLine({"config-time", std::to_string(config)}) + VeskLine({"product-time", std::to_string(product)});
}

std::string VeskApp(const std::string& subdomain, const std::string& code, const std::string& specifier,
                    const std::string& launchPath)
{
    // The code is a value under the subdomain and then the key of the specifier's line, which ties
    // the two together.
    return VeskLine({"subdomain", subdomain}) + VeskLine({"value", subdomain, "RelayoCode", code}) +
           VeskLine({"launch", subdomain, launchPath}) + VeskLine({"value", code, "Specifier", specifier});
}

std::string VeskBuiltApp(const std::string& subdomain, const std::string& code, const std::string& specifier,
                         const std::string& configPath, const std::string& basename)
{
    return VeskLine({"subdomain", subdomain}) + VeskLine({"value", subdomain, "RelayoCode", code}) +
           VeskLine({"value", subdomain, "QLVConfigPath", configPath}) +
           VeskLine({"value", code, "Specifier", specifier}) +
           VeskLine({"value", code, "ExecutableBasename", basename});
}

} // namespace testing
} // namespace tnfoundation
