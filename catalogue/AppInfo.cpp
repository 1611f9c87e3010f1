/*
 * Holds an application's database values and derives its executable path from them.
 */
#include "catalogue/AppInfo.h"

#include "catalogue/VeskLibrary.h"

AppInfo::AppInfo()
    : IsShellTool(false)
{
}

AppInfo::~AppInfo() = default;

void AppInfo::Clear()
{
    for (std::string* field : {&Specifier, &WindowClassName, &DisplayName, &BundleIdentifier, &ExecutableExtensionWin,
                               &ExecutableBasename, &QLVConfigPath, &LaunchPath})
        field->clear();
    IsShellTool = false;
}

// A missing key leaves the old text in value, so a reused AppInfo needs Clear() before it is
// filled again.
int GetDomainDataString(VeskLibrary& library, const char* domain, const char* key, std::string& value)
{
    const char* text = nullptr;
    const int result = library.GetDomainData(1, domain, key, &text);
    if (result == 0 && text)
        value = text;
    return result;
}

std::string BuildExecutablePath(const AppInfo& info)
{
    if (info.ExecutableBasename.empty() || info.QLVConfigPath.empty())
        return std::string();
    // A "." is taken as the sign of a file path below the application's own
    // folder: the executable is looked for two levels up.
    std::string folder = info.QLVConfigPath;
    // "C:\Apps\Foo\cfg\a.xml" becomes "C:\Apps\Foo\cfg", then "C:\Apps\Foo"; with the basename
    // "foo" and no extension given, the result is "C:\Apps\Foo\foo.exe". A path without a dot is
    // used whole, and "a.xml" alone is cut to nothing.
    if (folder.find('.') != std::string::npos) {
        for (int cut = 0; cut < 2 && !folder.empty(); ++cut) {
            const size_t backslash = folder.rfind('\\');
            folder.erase(backslash == std::string::npos ? 0 : backslash);
        }
    }
    if (folder.empty())
        return std::string();
    const std::string extension = !info.ExecutableExtensionWin.empty() ? info.ExecutableExtensionWin
                                  : info.IsShellTool                   ? "bat"
                                                                       : "exe";
    return folder + "\\" + info.ExecutableBasename + "." + extension;
}
