#include <gtest/gtest.h>

#include <string>

#include "catalogue/AppInfo.h"
#include "catalogue/LibraryLoading.h"
#include "catalogue/VeskLibrary.h"
#include "support/TemporaryFolder.h"
#include "support/VeskStandInCopy.h"

using tnfoundation::testing::VeskLine;

TEST(BuildExecutablePathTest, FolderFromTheConfigurationPath)
{
    struct Case
    {
        const char* basename;
        const char* configPath;
        const char* extension;
        bool shellTool;
        const char* path;
    };
    // A dot anywhere in the configuration path makes its last two components go: "Tool 2.0\Bin"
    // loses both and leaves D:\Apps. With fewer than two backslashes such a path gives an empty
    // result. A path without a dot is kept whole as the folder.
    const Case cases[] = {
        {"tool", "D:\\Apps\\Tool\\Config\\tool.cfg", "", false, "D:\\Apps\\Tool\\tool.exe"},
        {"tool", "D:\\Apps\\Tool", "", false, "D:\\Apps\\Tool\\tool.exe"},
        {"tool", "D:\\Apps\\Tool 2.0\\Bin", "", false, "D:\\Apps\\tool.exe"},
        {"tool", "tool.cfg", "", false, ""},
        {"tool", "D:\\tool.cfg", "", false, ""},
        {"tool", "\\tool.cfg", "", false, ""},
        {"tool", "D:\\Apps\\x.cfg", "", false, "D:\\tool.exe"},
        {"tool", "D:\\Apps\\Tool", "exe", false, "D:\\Apps\\Tool\\tool.exe"},
        {"tool", "D:\\Apps\\Tool", ".exe", false, "D:\\Apps\\Tool\\tool..exe"},
        {"tool", "D:\\Apps\\Tool", "", true, "D:\\Apps\\Tool\\tool.bat"},
        {"tool", "D:\\Apps\\Tool", "cmd", true, "D:\\Apps\\Tool\\tool.cmd"},
        {"tool", "", "", false, ""},
        {"", "D:\\Apps\\Tool", "", false, ""},
        {"tool", "D:/Apps/Tool", "", false, "D:/Apps/Tool\\tool.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.configPath) + " " + c.basename + " " + c.extension);
        AppInfo info;
        info.ExecutableBasename = c.basename;
        info.QLVConfigPath = c.configPath;
        info.ExecutableExtensionWin = c.extension;
        info.IsShellTool = c.shellTool;
        // An extension is joined behind a dot as it stands, hence "tool..exe" for ".exe"; an empty
        // one becomes exe, or bat for a shell tool.
        EXPECT_EQ(BuildExecutablePath(info), c.path);
    }
}

TEST(AppInfoTest, NewIsEmptyAndCopiesWhole)
{
    AppInfo info;
    EXPECT_TRUE(info.Specifier.empty());
    EXPECT_TRUE(info.LaunchPath.empty());
    EXPECT_FALSE(info.IsShellTool);
    info.Specifier = "app-1";
    info.WindowClassName = "w";
    info.DisplayName = "d";
    info.BundleIdentifier = "b";
    info.ExecutableExtensionWin = "e";
    info.ExecutableBasename = "x";
    info.QLVConfigPath = "q";
    info.LaunchPath = "l";
    info.IsShellTool = true;
    const AppInfo copy(info);
    // Each field holds a different text, so a field lost or mixed up in the copy changes the
    // joined string.
    EXPECT_EQ(copy.Specifier + copy.WindowClassName + copy.DisplayName + copy.BundleIdentifier +
                  copy.ExecutableExtensionWin + copy.ExecutableBasename + copy.QLVConfigPath + copy.LaunchPath,
              "app-1wdbexql");
    EXPECT_TRUE(copy.IsShellTool);
}

TEST(GetDomainDataStringTest, TakesAValueOnlyFromASuccess)
{
    tnfoundation::testing::TemporaryFolder folder;
    tnfoundation::testing::VeskStandInCopy standIn(folder.Path());
    const sorvic::tarnel::impl::ConfigMap config{{"SORVIC_VESK_DIR", standIn.FolderUTF8()}};
    struct Case
    {
        const char* title;
        std::string fault;
        const char* key;
        int result;
        const char* value;  // from "before"
    };
    const Case cases[] = {
        {"value", "", "Specifier", 0, "app-1"},
        {"empty value", "", "Empty", 0, ""},
        {"missing key", "", "Missing", 2, "before"},
        {"no value", VeskLine({"fault", "zrkGetDomainData", "null"}), "Specifier", 0, "before"},
        {"the library's result", VeskLine({"fault", "zrkGetDomainData", "result", "4"}), "Specifier", 4, "before"},
        {"thrown", VeskLine({"fault", "zrkGetDomainData", "throw"}), "Specifier", kLibraryCallThrew, "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        standIn.WriteData(VeskLine({"value", "code", "Specifier", "app-1"}) + VeskLine({"value", "code", "Empty", ""}) +
                          c.fault);
        VeskLibrary library(&config);
        // The session needs a name: an unnamed temporary would end with this statement, before the
        // read below.
        const VeskLibrary::Session session(library);
        // Set anew for each case, so that a value left alone still reads "before". The "no value"
        // case needs this: its result is 0 although nothing was stored.
        std::string value = "before";
        EXPECT_EQ(GetDomainDataString(library, "code", c.key, value), c.result);
        EXPECT_EQ(value, c.value);
    }
}
