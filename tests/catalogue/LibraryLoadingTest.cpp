#include <gtest/gtest.h>

#include <windows.h>

#include <cwctype>
#include <functional>
#include <memory>
#include <string>

#include "catalogue/LibraryLoading.h"
#include "support/ChildProcess.h"
#include "support/EnvironmentVariable.h"
#include "support/StandIns.h"
#include "support/TemporaryFolder.h"
#include "support/TestPaths.h"
#include "support/UTF8Text.h"

namespace {

using tnfoundation::testing::BesideTestProgram;
using tnfoundation::testing::ChildProcess;
using tnfoundation::testing::CopyStandIn;
using tnfoundation::testing::DllDirectory;
using tnfoundation::testing::TemporaryFolder;
using tnfoundation::testing::WideFromUTF8;
using tnfoundation::testing::WideToUTF8;

// Makes a folder the current one for a scope.
class CurrentFolder
{
public:
    // The current folder belongs to the whole process, so the old one is remembered before the
    // switch. An object of this class must be declared after the TemporaryFolder it points into,
    // because Windows does not remove a folder that is a process's current one.
    explicit CurrentFolder(const std::wstring& folder)
    {
        wchar_t previous[MAX_PATH * 4];
        // On success the call returns the length without the terminating null, which is just the
        // count that assign needs.
        previous_.assign(previous, ::GetCurrentDirectoryW(MAX_PATH * 4, previous));
        EXPECT_TRUE(::SetCurrentDirectoryW(folder.c_str()));
    }
    ~CurrentFolder() { ::SetCurrentDirectoryW(previous_.c_str()); }
    // A copy would restore the previous folder a second time, perhaps after another scope had
    // changed it.
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::wstring previous_;
};

// "" for no module.
std::wstring ModuleFileName(HMODULE module)
{
    // Windows answers a null module with the path of the running program, so without this check a
    // failed load would look like a loaded file.
    if (!module)
        return std::wstring();
    wchar_t path[MAX_PATH * 4];
    return std::wstring(path, ::GetModuleFileNameW(module, path, MAX_PATH * 4));
}

// File names on Windows are compared without regard to case, and the loader may report a different
// case from the one used to build the path. Both sides of a comparison therefore go through here.
std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towlower(c));
    return text;
}

// Configured stands for the copy in the case's own folder, SearchOrder for the one in the folder
// named searched, and Nothing for an empty file name.
enum class Loaded { Configured, SearchOrder, Nothing };

struct LoadCase
{
    const char* title;
    // Prepares root\lib (or another folder below root) and answers the
    // folder text to configure, UTF-16.
    std::function<std::wstring(const TemporaryFolder& root)> prepare;
    // The folder the library should come from when configured, below root.
    const wchar_t* libraryFolder;
    // The copy in searched exists in this run too, but its folder is not put on the search order,
    // so it must not be found.
    Loaded withoutSearchFolder;
    Loaded withSearchFolder;  // a loadable copy on the search order
    // Loaded in a process of its own: Wine keeps the image of a library
    // whose import failed mapped until the process ends, and the folder
    // could not be removed.
    bool ownProcess = false;
};

// The file of the library that LoadLibraryFromDir loads in a process of its
// own (the current folder this one's, the search folder when one is given);
// "" for none.
std::wstring LoadedInOwnProcess(const TemporaryFolder& root, const std::string& folder, const std::wstring& searched)
{
    const std::wstring output = root.Child(L"loaded.txt");
    {
        // The arguments are the configured folder, the library name and, only when given, the
        // search folder. The quotes keep a folder with spaces in one argument, and an empty folder
        // still counts as one.
        const ChildProcess probe(BesideTestProgram(L"programs\\load_probe.exe"),
                                 L"\"" + WideFromUTF8(folder) + L"\" sorvic_vesk.dll" +
                                     (searched.empty() ? L"" : L" \"" + searched + L"\""),
                                 output);
        EXPECT_TRUE(probe.WaitForExit(60000));
        EXPECT_EQ(probe.ExitCode(), 0u);
    }
    const std::string bytes = root.ReadFile(L"loaded.txt");
    root.Remove(L"loaded.txt");
    // The output is read as raw UTF-16, two bytes a character on Windows, so 40 bytes make 20
    // characters. An empty file gives an empty string, which means that no library was loaded.
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

// Makes the folder, puts a loadable copy in it under the name the tests ask for, and returns the
// full path of the folder.
std::wstring WithStandIn(const TemporaryFolder& root, const std::wstring& name)
{
    root.MakeFolder(name);
    CopyStandIn(L"sorvic_vesk.dll", root.Child(name), L"sorvic_vesk.dll");
    return root.Child(name);
}

}  // namespace

TEST(LibraryLoadingTest, ConfiguredFolderFirstThenTheSearchOrder)
{
    const LoadCase cases[] = {
        {"ASCII folder", [](const TemporaryFolder& root) { return WithStandIn(root, L"lib"); }, L"lib",
         Loaded::Configured, Loaded::Configured},
        {"non-ASCII folder",
         [](const TemporaryFolder& root) { return WithStandIn(root, L"Biblioth\u00E8que \u4E2D\u6587"); },
         L"Biblioth\u00E8que \u4E2D\u6587", Loaded::Configured, Loaded::Configured},
        {"forward and trailing slashes",
         [](const TemporaryFolder& root) {
             std::wstring folder = WithStandIn(root, L"lib");
             // The configured text then has forward slashes only, plus one at the end, while the
             // expected path is built with backslashes. The case passes only if the module still
             // reports the usual form.
             for (wchar_t& c : folder) {
                 if (c == L'\\')
                     c = L'/';
             }
             return folder + L"/";
         },
         L"lib", Loaded::Configured, Loaded::Configured},
        {"relative folder, made absolute",
         [](const TemporaryFolder& root) {
             WithStandIn(root, L"lib");
             // This text means something only relative to the current folder, which the loop sets
             // to root after this function has run and before the load.
             return std::wstring(L"lib");
         },
         L"lib", Loaded::Configured, Loaded::Configured},
        {"library with a DLL of its own beside it",
         [](const TemporaryFolder& root) {
             root.MakeFolder(L"Abh\u00E4ngig");
             CopyStandIn(L"sorvic_vesk_with_dependency.dll", root.Child(L"Abh\u00E4ngig"), L"sorvic_vesk.dll");
             // The dependency lies only beside the library, so the load succeeds only if the
             // library's own folder is searched for its imports as well.
             CopyStandIn(L"vesk_dependency.dll", root.Child(L"Abh\u00E4ngig"), L"vesk_dependency.dll");
             return root.Child(L"Abh\u00E4ngig");
         },
         L"Abh\u00E4ngig", Loaded::Configured, Loaded::Configured},
        {"library whose own DLL is missing",
         [](const TemporaryFolder& root) {
             root.MakeFolder(L"lib");
             CopyStandIn(L"sorvic_vesk_with_dependency.dll", root.Child(L"lib"), L"sorvic_vesk.dll");
             return root.Child(L"lib");
         },
         nullptr, Loaded::Nothing, Loaded::SearchOrder, true},
        {"folder without the file",
         [](const TemporaryFolder& root) {
             root.MakeFolder(L"lib");
             return root.Child(L"lib");
         },
         nullptr, Loaded::Nothing, Loaded::SearchOrder},
        {"file that is no library",
         [](const TemporaryFolder& root) {
             root.MakeFolder(L"lib");
             // The name matches but the content is no image, so finding the file is not enough and
             // the search order must still get its turn.
             root.WriteFile(L"lib\\sorvic_vesk.dll", "not a library");
             return root.Child(L"lib");
         },
         nullptr, Loaded::Nothing, Loaded::SearchOrder},
        {"folder that does not exist", [](const TemporaryFolder& root) { return root.Child(L"missing"); }, nullptr,
         Loaded::Nothing, Loaded::SearchOrder},
        {"no folder", [](const TemporaryFolder&) { return std::wstring(); }, nullptr, Loaded::Nothing,
         Loaded::SearchOrder},
    };
    for (const LoadCase& c : cases) {
        for (const bool searchFolder : {false, true}) {
            SCOPED_TRACE(std::string(c.title) + (searchFolder ? ", a copy on the search order" : ", nothing else"));
            // Declared first so that it is destroyed last. Windows does not delete a DLL that is
            // still mapped, so the module below has to be released before this folder is removed.
            TemporaryFolder root;
            const std::string folder = WideToUTF8(c.prepare(root));
            const std::wstring searched = WithStandIn(root, L"searched");
            const Loaded expected = searchFolder ? c.withSearchFolder : c.withoutSearchFolder;
            const CurrentFolder current(root.Path());
            std::unique_ptr<DllDirectory> onSearchOrder(searchFolder ? new DllDirectory(searched) : nullptr);
            // For a case with its own process the holder stays null, and the failing image is
            // never mapped into the test program.
            const LoadedModule module(c.ownProcess ? nullptr : LoadLibraryFromDir(folder, "sorvic_vesk.dll"));
            const std::wstring loaded = c.ownProcess ? LoadedInOwnProcess(root, folder, searchFolder ? searched : L"")
                                                     : ModuleFileName(module.Get());
            // With a copy on the search order, the case of a folder without the file expects
            // searched\sorvic_vesk.dll; without one it expects an empty string, which is also what
            // ModuleFileName returns for null.
            const std::wstring expectedPath = expected == Loaded::Configured
                                                  ? root.Child(c.libraryFolder) + L"\\sorvic_vesk.dll"
                                              : expected == Loaded::SearchOrder ? searched + L"\\sorvic_vesk.dll"
                                                                                : L"";
            EXPECT_EQ(Lower(loaded), Lower(expectedPath));
        }
    }
}

TEST(LibraryLoadingTest, ConfiguredAttemptAloneFindsNothingElse)
{
    TemporaryFolder root;
    const std::wstring searched = WithStandIn(root, L"searched");
    root.MakeFolder(L"lib");
    const DllDirectory onSearchOrder(searched);
    // A loadable copy is on the search order, yet the answer is null: this function tries the
    // given folder and does not fall back as LoadLibraryFromDir does.
    EXPECT_EQ(TryLoadLibraryFromDir(WideToUTF8(root.Child(L"lib")), "sorvic_vesk.dll"), nullptr);
    const LoadedModule module(TryLoadLibraryFromDir(WideToUTF8(searched), "sorvic_vesk.dll"));
    EXPECT_EQ(Lower(ModuleFileName(module.Get())), Lower(searched + L"\\sorvic_vesk.dll"));
}

namespace {

// Adds a folder to the process's library folders (AddDllDirectory) for a scope.
class AddedDllDirectory
{
public:
    // AddDllDirectory accepts absolute paths only. It returns null on failure, which the
    // expectation reports together with the Windows error code.
    explicit AddedDllDirectory(const std::wstring& folder) : cookie_(::AddDllDirectory(folder.c_str()))
    {
        EXPECT_NE(cookie_, nullptr) << ::GetLastError();
    }
    ~AddedDllDirectory()
    {
        if (cookie_)
            ::RemoveDllDirectory(cookie_);
    }
    // Two objects with the same cookie would both try to remove the folder.
    AddedDllDirectory(const AddedDllDirectory&) = delete;
    AddedDllDirectory& operator=(const AddedDllDirectory&) = delete;

private:
    // The cookie, not the path, is what RemoveDllDirectory needs to take the folder out again.
    DLL_DIRECTORY_COOKIE cookie_;
};

}  // namespace

// The current folder is the host's document or download folder: a library
// planted there is never loaded by its bare name, while the rest of the
// search order still serves.
TEST(LibraryLoadingTest, BareNamesNeverComeFromTheCurrentFolder)
{
    enum class Good { Nowhere, OnPath, AfterRelativePathEntries, AddedFolder, DllDirectoryFolder };
    const struct {
        const char* what;
        Good good;
    } cases[] = {
        {"a good copy on PATH", Good::OnPath},
        {"a good copy on PATH behind relative entries", Good::AfterRelativePathEntries},
        {"a good copy in a folder the host added", Good::AddedFolder},
        {"a good copy in the host's library folder", Good::DllDirectoryFolder},
        {"no other copy", Good::Nowhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder root;
        // The planted copy is as loadable as the good one, so only the place it is found in can
        // decide which of them is loaded.
        const std::wstring planted = WithStandIn(root, L"documents");
        const std::wstring good = WithStandIn(root, L"good");
        // The pointer leads into the C runtime's environment, so the text is copied into the new
        // value before PATH is changed and is not read afterwards.
        const wchar_t* path = _wgetenv(L"PATH");
        // For relative entries PATH begins with .;.\;documents; and then the good folder. As root
        // is the current folder in that case, the entry documents leads straight to the planted
        // copy, which must be passed over.
        const std::wstring searched = c.good == Good::OnPath                     ? good
                                      : c.good == Good::AfterRelativePathEntries ? L".;.\\;documents;" + good
                                                                                 : L"";
        // The old PATH is kept behind the new entries, and cases that do not use PATH set it to
        // its present value.
        const tnfoundation::testing::EnvironmentVariable onPath(
            L"PATH", (searched.empty() ? std::wstring(path ? path : L"") : searched + (path ? L";" + std::wstring(path) : L""))
                         .c_str());
        const CurrentFolder current(c.good == Good::AfterRelativePathEntries ? root.Path() : planted);
        // At most one of these two holders is set, so each case tests a single way of making the
        // good folder known.
        std::unique_ptr<AddedDllDirectory> added(c.good == Good::AddedFolder ? new AddedDllDirectory(good) : nullptr);
        std::unique_ptr<DllDirectory> dllDirectory(c.good == Good::DllDirectoryFolder ? new DllDirectory(good) : nullptr);
        // An empty folder leaves only the load by bare name. The standard Windows order tries the
        // current folder before PATH, so a plain LoadLibrary call could pick the planted copy.
        const LoadedModule module(LoadLibraryFromDir("", "sorvic_vesk.dll"));
        EXPECT_EQ(Lower(ModuleFileName(module.Get())),
                  Lower(c.good == Good::Nowhere ? L"" : good + L"\\sorvic_vesk.dll"));
    }
}

TEST(LibraryLoadingTest, NullModuleAsksNothing)
{
    // The name is one that kernel32 really exports, so the null result comes from the missing
    // module and not from an unknown name.
    EXPECT_EQ(GetProcAddressByName(nullptr, "GetProcAddress"), nullptr);
    // kernel32 is mapped in each Windows process and would be found by its bare name. Null shows
    // that an empty folder ends the attempt at once.
    EXPECT_EQ(TryLoadLibraryFromDir("", "kernel32.dll"), nullptr);
}

// The library goes as its holder ends, unless the holder handed it over.
TEST(LoadedModuleTest, UnloadsItsLibraryUnlessHandedOver)
{
    EXPECT_FALSE(LoadedModule(nullptr));
    TemporaryFolder root;
    const std::wstring path = WithStandIn(root, L"lib") + L"\\sorvic_vesk.dll";
    for (const bool handedOver : {false, true}) {
        SCOPED_TRACE(handedOver ? "handed over" : "held to the end");
        const HMODULE module = ::LoadLibraryW(path.c_str());
        ASSERT_NE(module, nullptr) << ::GetLastError();
        // Stays null when the holder keeps the module, which makes it the expected value for both
        // rounds below.
        HMODULE handed = nullptr;
        {
            LoadedModule holder(module);
            EXPECT_TRUE(holder);
            if (handedOver) {
                handed = holder.Release();
                EXPECT_FALSE(holder);
            }
        }
        // GetModuleHandleW adds no reference and returns null once the library is unloaded. It
        // must therefore match null after the first round and the released handle after the
        // second.
        EXPECT_EQ(::GetModuleHandleW(path.c_str()), handed);
        // After Release the caller owns the reference. It has to be freed before root goes, or the
        // DLL file could not be deleted.
        if (handed)
            ::FreeLibrary(handed);
    }
}

TEST(GuardedLibraryCallTest, ResultNotMadeOrThrew)
{
    using Entry = int(int);
    Entry* missing = nullptr;
    Entry* answers = [](int value) { return value * 2; };
    // An int is thrown because a handler for std::exception alone would let it through.
    Entry* throws = [](int) -> int { throw 7; };
    // A null entry must be answered with its own code before any call is tried, while a real
    // result such as 21 * 2 = 42 passes through unchanged.
    EXPECT_EQ(GuardedLibraryCall(missing, 1), kLibraryCallNotMade);
    EXPECT_EQ(GuardedLibraryCall(answers, 21), 42);
    EXPECT_EQ(GuardedLibraryCall(throws, 1), kLibraryCallThrew);
}
