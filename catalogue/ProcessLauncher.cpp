#include "catalogue/ProcessLauncher.h"

#include <windows.h>

#include "catalogue/TextConversions.h"
#include "foundation/win32/ProcessInformationHolder.h"

namespace {

// The program's folder: the path up to its last backslash or, when it has
// none, its last "/"; empty without either. A cut that leaves a root keeps
// its separator: "D:" alone is that drive's current folder, and an empty
// text no folder at all.
std::wstring ProgramFolder(const std::wstring& path)
{
    std::wstring::size_type cut = path.rfind(L'\\');
    if (cut == std::wstring::npos)
        cut = path.rfind(L'/');
    if (cut == std::wstring::npos)
        return std::wstring();
    const bool root = cut == 0 || (cut == 2 && path[1] == L':');
    return path.substr(0, root ? cut + 1 : cut);
}

} // namespace

bool LaunchProcess(const std::string& path, const std::string& arguments, bool minimized, bool /*isUWP*/)
{
    if (path.empty())
        return false;
    try {
        const std::wstring widePath = UTF8ToWide(path);
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = minimized ? SW_SHOWMINNOACTIVE : SW_SHOW;
        const std::wstring folder = ProgramFolder(widePath);
        // The arguments are the host's own command-line text: not quoted again.
        std::wstring commandLine = L"\"" + widePath + L"\"";
        if (!arguments.empty())
            commandLine += L" " + UTF8ToWide(arguments);
        PROCESS_INFORMATION information = {};
        // Without a folder the child keeps the host's: the system refuses an empty one.
        if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                              folder.empty() ? nullptr : folder.c_str(), &startup, &information))
            return false;
        const tnfoundation::win32::ProcessInformationHolder started(information);
        return true;
    } catch (...) {
        return false;
    }
}
