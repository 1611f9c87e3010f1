// One application as read from the configuration database, and the
// executable path derived from its keys.
#pragma once

#include <string>

class VeskLibrary;

class AppInfo
{
public:
    AppInfo();
    virtual ~AppInfo();
    AppInfo(const AppInfo&) = default;
    AppInfo& operator=(const AppInfo&) = default;
    // Declared, as the virtual destructor would leave them out: a growing
    // list of applications then moves them instead of copying every string.
    AppInfo(AppInfo&&) noexcept = default;
    AppInfo& operator=(AppInfo&&) noexcept = default;

    // As a new AppInfo, each string keeping its memory for the next value.
    void Clear();

    std::string Specifier;
    std::string WindowClassName;         // kept, not used
    std::string DisplayName;             // kept, not used
    std::string BundleIdentifier;        // kept, not used
    std::string ExecutableExtensionWin;  // without its dot
    std::string ExecutableBasename;      // file name without extension
    std::string QLVConfigPath;           // the executable's folder is derived from it
    std::string LaunchPath;              // the product database's launch path
    bool IsShellTool;                    // ".bat" instead of ".exe" when no extension is given
};

// Reads the value of key in domain (scope 1) into value when the library
// answers 0 with a value; otherwise value is unchanged. The library's result.
int GetDomainDataString(VeskLibrary& library, const char* domain, const char* key, std::string& value);

// folder\ExecutableBasename.extension, the folder being QLVConfigPath cut
// twice at its last backslash when it holds a "." anywhere; the extension is
// ExecutableExtensionWin, else "bat" for a shell tool, else "exe". Empty
// without a basename or a configuration path, or when the cuts leave nothing.
std::string BuildExecutablePath(const AppInfo& info);
