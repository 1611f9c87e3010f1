#include "support/VeskStandInCopy.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>

#include "support/FileBytes.h"
#include "support/UTF8Text.h"
#include "tests/standins/vesk/VeskStandInExports.h"

namespace tnfoundation {
namespace testing {

VeskStandInCopy::VeskStandInCopy(const std::wstring& folder, const std::wstring& built)
    : StandInCopy(built, folder, L"sorvic_vesk.dll")
{
}

std::string VeskStandInCopy::FolderUTF8() const
{
    return WideToUTF8(Folder());
}

void VeskStandInCopy::WriteData(const std::string& lines) const
{
    WriteFileBytes(Folder() + L"\\vesk.tsv", lines);
}

void VeskStandInCopy::OverwriteData(const std::string& lines) const
{
    // CREATE_ALWAYS would cut the file to nothing before the write; OPEN_EXISTING leaves the old
    // bytes in place until they are overwritten, and fails if there is no file yet.
    const HANDLE file = ::CreateFileW((Folder() + L"\\vesk.tsv").c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    // ASSERT_NE returns from the function when it fails, which compiles only because this method
    // returns void.
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << ::GetLastError();
    DWORD written = 0;
    // A failed write is only recorded, so the handle is still closed below.
    EXPECT_TRUE(::WriteFile(file, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr));
    ::CloseHandle(file);
}

int VeskStandInCopy::Calls(const std::string& entry) const
{
    auto* count = LoadedExport<VeskStandInCallCountFunction>(LibraryPath(), "veskStandInCallCount");
    // Without the export the result is -1, which no expected count of zero or more matches.
    return count ? count(entry.c_str()) : -1;
}

std::vector<std::string> VeskStandInCopy::Order() const
{
    std::vector<std::string> names;
    auto* order = LoadedExport<VeskStandInCallOrderFunction>(LibraryPath(), "veskStandInCallOrder");
    if (!order)
        return names;
    std::istringstream in(order());
    // Extraction skips runs of whitespace and stops at the end of the text, so no empty names are
    // added.
    for (std::string name; in >> name;)
        names.push_back(name);
    return names;
}

void VeskStandInCopy::ClearCalls() const
{
    if (auto* clear = LoadedExport<VeskStandInClearCallsFunction>(LibraryPath(), "veskStandInClearCalls"))
        clear();
}

int VeskStandInCopy::OpenSessions() const
{
    auto* open = LoadedExport<VeskStandInOpenSessionsFunction>(LibraryPath(), "veskStandInOpenSessions");
    return open ? open() : -1;
}

std::string VeskLine(std::initializer_list<std::string> fields)
{
    std::string line;
    const char* separator = "";
    for (const std::string& field : fields) {
        // Fields are written unescaped, so callers must keep tabs and line ends out of them.
        line += separator + field;
        separator = "\t";
    }
    return line + "\n";
}

const char kVeskGroups[] = "/sorvic/relayo/groups";

std::string VeskTimes(int config, int product)
{
    // VeskTimes(1, 2) gives "config-time\t1\nproduct-time\t2\n".
    return VeskLine({"config-time", std::to_string(config)}) + VeskLine({"product-time", std::to_string(product)});
}

std::string VeskApp(const std::string& subdomain, const std::string& code, const std::string& specifier,
                    const std::string& launchPath)
{
    return VeskLine({"subdomain", subdomain}) + VeskLine({"value", subdomain, "RelayoCode", code}) +
           VeskLine({"launch", subdomain, launchPath}) + VeskLine({"value", code, "Specifier", specifier});
}

std::string VeskBuiltApp(const std::string& subdomain, const std::string& code, const std::string& specifier,
                         const std::string& configPath, const std::string& basename)
{
    // Unlike VeskApp this writes no launch line; the config path is stored under the subdomain,
    // but the basename under the code.
    return VeskLine({"subdomain", subdomain}) + VeskLine({"value", subdomain, "RelayoCode", code}) +
           VeskLine({"value", subdomain, "QLVConfigPath", configPath}) +
           VeskLine({"value", code, "Specifier", specifier}) +
           VeskLine({"value", code, "ExecutableBasename", basename});
}

} // namespace testing
} // namespace tnfoundation
