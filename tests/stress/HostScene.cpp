#include "HostScene.h"

#include <windows.h>

#include "support/FileBytes.h"
#include "support/UTF8Text.h"
#include "support/WriteTime.h"

namespace stress {

using sorvic::tarnel::api5::IConfigAttribute;
using tnfoundation::testing::WideToUTF8;

namespace {

const wchar_t kSpecifiersBelow[] = L"\\Sorvic\\Tarnel\\specifiers";
// 2001-01-01 in FILETIME units, and one second: the times that Stamp gives
// lie in a year no file of this run was written in.
constexpr uint64_t kFirstStamp = 126227808000000000ull;
constexpr uint64_t kStampStep = 10000000ull;

// Creates the folder and every missing folder above it.
void MakeFolders(const std::wstring& path)
{
    // The search starts at index 3 to skip the root of a drive path: C:\a\b makes C:\a here and
    // C:\a\b after the loop. Failures are ignored, since a folder that already exists also reports
    // one.
    for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1))
        ::CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    ::CreateDirectoryW(path.c_str(), nullptr);
}

std::wstring MadeFolder(const tnfoundation::testing::TemporaryFolder& root, const wchar_t* name)
{
    const std::wstring path = root.Child(name);
    MakeFolders(path);
    return path;
}

// Retries a file operation that a reader holding the file makes fail.
template <class Operation>
bool Retried(Operation operation)
{
    // At most 1000 attempts with a 1 ms sleep after each, so a file held for good ends in false,
    // not in a hang.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (operation())
            return true;
        ::Sleep(1);
    }
    return false;
}

}  // namespace

// The initialisers rely on root_ being declared first: the others take their paths from it, and it
// is destroyed after them.
HostScene::HostScene(const Libraries& libraries)
    : commonFiles_(L"CommonProgramFiles(x86)", root_.Child(L"common").c_str())
    , appData_(L"APPDATA", root_.Child(L"user").c_str())
    , database_(MadeFolder(root_, L"database"), libraries.database)
    , installer_(MadeFolder(root_, L"installer"), libraries.installer)
    , stamps_(0)
{
    MakeFolders(SpecifiersFolder(Specifiers::Common));
    MakeFolders(SpecifiersFolder(Specifiers::User));
    MakeFolders(WatchedDatabaseFolder());
    MakeFolders(root_.Child(L"staging"));
    // These strings must outlive the SetConfigEx call, because pairs holds only pointers into
    // them.
    const std::string database = WideToUTF8(DatabaseFolder());
    const std::string installer = WideToUTF8(InstallerFolder());
    // Key and value alternate, and the null pointer ends the list.
    const char* pairs[] = {IConfigAttribute::SORVIC_VESK_DIR, database.c_str(), IConfigAttribute::OKM_LIB_DIR,
                           installer.c_str(), nullptr};
    configured_ = ITarnelController::SetConfigEx(pairs) == TarnelControlSuccess;
}

std::wstring HostScene::SpecifiersFolder(Specifiers where) const
{
    return root_.Child(where == Specifiers::Common ? L"common" : L"user") + kSpecifiersBelow;
}

void HostScene::WriteManifest(Specifiers where, const std::wstring& name, const std::string& bytes)
{
    // The file goes in before the stamp, so whoever sees the new folder time finds the new
    // contents.
    PutWhole(SpecifiersFolder(where) + L"\\" + name, bytes);
    Stamp(where);
}

void HostScene::DeleteManifest(Specifiers where, const std::wstring& name)
{
    DeleteFileRetried(SpecifiersFolder(where) + L"\\" + name);
    Stamp(where);
}

void HostScene::Stamp(Specifiers where)
{
    Stamp(SpecifiersFolder(where));
}

std::wstring HostScene::WatchedDatabaseFolder() const
{
    return root_.Child(L"common\\Sorvic\\vesk");
}

void HostScene::StampDatabase()
{
    Stamp(WatchedDatabaseFolder());
}

void HostScene::Stamp(const std::wstring& folder)
{
    // The counter only grows, so no two stamps of a scene are equal, even from several threads. In
    // a fresh scene the first WriteManifest stages 1.tmp and stamps the folder kFirstStamp plus 2
    // seconds.
    tnfoundation::testing::SetWriteTime(folder, kFirstStamp + kStampStep * ++stamps_);
}

void HostScene::PutWhole(const std::wstring& path, const std::string& bytes)
{
    const std::wstring staged = root_.Child(L"staging\\") + std::to_wstring(++stamps_) + L".tmp";
    tnfoundation::testing::WriteFileBytes(staged, bytes);
    Retried([&] { return ::MoveFileExW(staged.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE; });
}

void HostScene::DeleteFileRetried(const std::wstring& path)
{
    // A file that is already gone counts as deleted, so no retries are spent on it.
    Retried([&] { return ::DeleteFileW(path.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND; });
}

Instance::Instance() : controller_(nullptr)
{
    // Null after a failure keeps the destructor from releasing an instance that was never taken.
    if (ITarnelController::GetInstance(&controller_) != TarnelControlSuccess)
        controller_ = nullptr;
}

Instance::~Instance()
{
    if (controller_)
        ITarnelController::ReleaseInstance();
}

bool Ready(ChildRun& run, const HostScene& scene, const Instance* controller)
{
    // A null controller pointer means the caller has no instance yet, so only the configuration is
    // checked.
    if (scene.Configured() && (!controller || controller->Get()))
        return true;
    run.Fail(run.Arguments().first, "the library was not configured or gave no instance", "");
    return false;
}

}  // namespace stress
