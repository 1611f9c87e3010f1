#include "catalogue/ZRKAccessor.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/base/AutoReleasePoolScope.h"
#include "foundation/impl/TNASCIIWrapper.h"
#include "foundation/impl/TNLiteralCache.h"
#include "foundation/io/File.h"
#include "foundation/io/Path.h"

using tnfoundation::ITNType;
using tnfoundation::base::AutoReleasePoolScope;
using tnfoundation::data::ITNString;
using tnfoundation::io::File;

namespace {

const char kGroupsDomain[] = "/sorvic/relayo/groups";
constexpr int kScope = 1;
constexpr uint32_t kLaunchPathSize = 1024;

// The code domain's string keys and the fields they fill; "IsShellTool" is
// read apart.
struct StringKey
{
    const char* name;
    std::string AppInfo::*field;
};
const StringKey kStringKeys[] = {
    {"ExecutableBasename", &AppInfo::ExecutableBasename},
    {"QLVConfigPath", &AppInfo::QLVConfigPath},
    {"WindowClassName", &AppInfo::WindowClassName},
    {"ExecutableExtensionWin", &AppInfo::ExecutableExtensionWin},
    {"DisplayName", &AppInfo::DisplayName},
    {"BundleIdentifier", &AppInfo::BundleIdentifier},
    {"Specifier", &AppInfo::Specifier},
};

}  // namespace

ZRKAccessor::ZRKAccessor(const sorvic::tarnel::impl::ConfigMap* config)
    : library(config),
      configModTime(0),
      productModTime(0)
{
    InitVeskFolder();
}

ZRKAccessor::~ZRKAccessor() = default;

void ZRKAccessor::InitVeskFolder()
{
    try {
        AutoReleasePoolScope pool;
        const wchar_t* common = _wgetenv(L"CommonProgramFiles(x86)");
        const std::wstring sorvic = std::wstring(common ? common : L"C:\\Program Files\\Common Files") + L"\\Sorvic";
        veskFolder.Reset(ITNType::Retain(ITNString::Create(sorvic.c_str())));
        veskFolder.Reset(ITNType::Retain(
            tnfoundation::io::Path::Combine(veskFolder, tnfoundation::impl::TNLiteralCache::Add("vesk", 4))));
    } catch (...) {
        // The source then watches the folder it got so far, or none.
    }
}

void ZRKAccessor::ReadWatchedState(WatchedState& state)
{
    // A failed read counts as 0, as the snapshot then stores it.
    if (library.GetConfigLastModTime(&state.configModTime) != 0)
        state.configModTime = 0;
    if (library.GetProductLastModTime(&state.productModTime) != 0)
        state.productModTime = 0;
    state.folder = WatchedState::Folder::Unread;
    try {
        AutoReleasePoolScope pool;
        if (!File::Exists(veskFolder) || !File::IsDirectory(veskFolder)) {
            state.folder = WatchedState::Folder::None;
            return;
        }
        state.folderModTime.Reset(ITNType::Retain(File::ModificationTime(veskFolder)));
        state.folder = state.folderModTime ? WatchedState::Folder::Dated : WatchedState::Folder::None;
    } catch (...) {
        // Unread: a change for the test, the stored date kept by the snapshot.
    }
}

bool ZRKAccessor::Differs(const WatchedState& state) const
{
    if (state.configModTime != configModTime || state.productModTime != productModTime)
        return true;
    switch (state.folder) {
    case WatchedState::Folder::None:
        return false;
    case WatchedState::Folder::Dated:
        return !veskFolderModTime || !veskFolderModTime->Equals(state.folderModTime);
    case WatchedState::Folder::Unread:
        break;
    }
    return true;
}

void ZRKAccessor::Store(const WatchedState& state)
{
    configModTime = state.configModTime;
    productModTime = state.productModTime;
    switch (state.folder) {
    case WatchedState::Folder::None:
        veskFolderModTime.Reset(nullptr);
        break;
    case WatchedState::Folder::Dated:
        veskFolderModTime.Reset(ITNType::Retain(state.folderModTime.Get()));
        break;
    case WatchedState::Folder::Unread:
        break;
    }
}

bool ZRKAccessor::HasChanged()
{
    WatchedState state;
    ReadWatchedState(state);
    return Differs(state);
}

void ZRKAccessor::ResetChanged()
{
    WatchedState state;
    ReadWatchedState(state);
    Store(state);
}

bool ZRKAccessor::GetGroups(SpecifierGroups& out)
{
    return CopyGroups(out);
}

bool ZRKAccessor::Refresh()
{
    return RefreshIfChanged();
}

bool ZRKAccessor::RefreshIfChanged()
{
    // The state is read once and becomes the snapshot: a change made while
    // the database is read then shows in the next test instead of being
    // taken for the state that was read.
    WatchedState state;
    ReadWatchedState(state);
    if (!Differs(state))
        return false;
    apps.clear();
    RemoveSpecifiers(SpecifierKindConfigDatabase);
    groups.clear();

    VeskLibrary::Session session(library);
    ReadGroups();
    ZrkTextList subdomains = nullptr;
    if (library.GetDomainDataSubdomains(kScope, &subdomains) != 0) {
        Store(state);
        return true;
    }
    ReadApplications(subdomains);
    const GroupIndex groupIndex(groups);
    for (const AppInfo& info : apps) {
        SpecifierRecord record(info.Specifier, SpecifierKindConfigDatabase);
        record.path = info.LaunchPath.empty() ? BuildExecutablePath(info) : info.LaunchPath;
        record.group = groupIndex.Find(record);
        specifiers.push_back(std::move(record));
    }
    Store(state);
    return true;
}

void ZRKAccessor::ReadGroups()
{
    ZrkTextList keys = nullptr;
    if (library.GetDomainDataKeys(kScope, kGroupsDomain, &keys) != 0 || !keys)
        return;
    for (; *keys; ++keys) {
        std::string value;
        if (GetDomainDataString(library, kGroupsDomain, *keys, value) == 0)
            AddGroupEntry(value);
    }
}

void ZRKAccessor::AddGroupEntry(const std::string& value)
{
    std::vector<std::string> pieces;
    Tokenize(value, pieces, "/");
    if (pieces.size() < 6)
        return;
    groups[pieces[3] + "/" + pieces[4]].insert(pieces[5]);
}

void ZRKAccessor::ReadApplications(ZrkTextList subdomains)
{
    if (!subdomains)
        return;
    for (; *subdomains; ++subdomains) {
        const std::string name = *subdomains;
        if (name.empty() || name[0] != '{')
            continue;
        char buffer[kLaunchPathSize] = {};
        uint32_t size = kLaunchPathSize;
        const bool hasLaunchPath = library.GetAppLaunchPath(name.c_str(), buffer, &size) == 0;
        std::string configPath;
        const bool hasConfigPath =
            GetDomainDataString(library, name, "QLVConfigPath", configPath) == 0 && !configPath.empty();
        if (!hasLaunchPath && !hasConfigPath)
            continue;
        std::string code;
        if (GetDomainDataString(library, name, "RelayoCode", code) != 0 || code.empty())
            continue;
        ZrkTextList keys = nullptr;
        if (library.GetDomainDataKeys(kScope, code.c_str(), &keys) != 0)
            continue;
        AppInfo info;
        ReadAppInfoKeys(code, keys, info);
        if (hasConfigPath)
            info.QLVConfigPath = configPath;
        if (hasLaunchPath)
            info.LaunchPath.assign(buffer, strnlen(buffer, kLaunchPathSize));  // a full buffer may lack its NUL
        apps.push_back(std::move(info));
    }
}

void ZRKAccessor::ReadAppInfoKeys(const std::string& codeDomain, ZrkTextList keys, AppInfo& info)
{
    if (!keys)
        return;
    for (; *keys; ++keys) {
        const char* key = *keys;
        if (std::strcmp(key, "IsShellTool") == 0) {
            std::string value;
            GetDomainDataString(library, codeDomain, key, value);
            info.IsShellTool = value == "true";
            continue;
        }
        for (const StringKey& stringKey : kStringKeys) {
            if (std::strcmp(key, stringKey.name) == 0) {
                GetDomainDataString(library, codeDomain, key, info.*stringKey.field);
                break;
            }
        }
    }
}
