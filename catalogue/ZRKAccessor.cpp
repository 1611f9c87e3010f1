#include "catalogue/ZRKAccessor.h"

#include <algorithm>
#include <cstddef>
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
    groups.clear();
    // The applications and records of the read before are written over
    // rather than freed and made again: a reload of a thousand applications
    // otherwise spent about as long on the heap as on reading the database.
    try {
        VeskLibrary::Session session(library);
        ReadGroups();
        ZrkTextList subdomains = nullptr;
        // Without the list no application is read; the old ones go all the same.
        ReadApplications(library.GetDomainDataSubdomains(kScope, &subdomains) == 0 ? subdomains : nullptr);
        BuildRecords();
    } catch (...) {
        // Nothing half-written stays behind; the snapshot stays as it was.
        apps.clear();
        RemoveSpecifiers(SpecifierKindConfigDatabase);
        throw;
    }
    Store(state);
    return true;
}

void ZRKAccessor::BuildRecords()
{
    const GroupIndex groupIndex(groups);
    // The records of other kinds keep their order in front; the database's
    // old records go behind them and are written over one by one.
    // They stand there already after every reload that no merge followed.
    const auto otherKind = [](const SpecifierRecord& record) { return record.kind != SpecifierKindConfigDatabase; };
    const auto old = std::is_partitioned(specifiers.begin(), specifiers.end(), otherKind)
                         ? std::partition_point(specifiers.begin(), specifiers.end(), otherKind)
                         : std::stable_partition(specifiers.begin(), specifiers.end(), otherKind);
    size_t next = static_cast<size_t>(old - specifiers.begin());
    specifiers.reserve(next + apps.size());
    for (const AppInfo& info : apps) {
        SpecifierRecord& record =
            next < specifiers.size() ? specifiers[next] : specifiers.emplace_back(SpecifierKindConfigDatabase);
        ++next;
        // As a new record: the group and the path are set below in any case.
        record.name.clear();
        record.version.clear();
        record.locale.clear();
        record.isUWP = false;
        record.Parse(info.Specifier, SpecifierKindConfigDatabase);
        if (info.LaunchPath.empty())
            record.path = BuildExecutablePath(info);
        else
            record.path = info.LaunchPath;
        record.group = groupIndex.Find(record);
    }
    specifiers.erase(specifiers.begin() + static_cast<std::ptrdiff_t>(next), specifiers.end());
}

void ZRKAccessor::ReadGroups()
{
    ZrkTextList keys = nullptr;
    if (library.GetDomainDataKeys(kScope, kGroupsDomain, &keys) != 0 || !keys)
        return;
    for (; *keys; ++keys) {
        if (const char* value = DomainValue(kGroupsDomain, *keys))
            AddGroupEntry(value);
    }
}

void ZRKAccessor::AddGroupEntry(const char* value)
{
    // The pieces that Tokenize on "/" would give, taken where they stand:
    // only the fourth to the sixth are kept.
    struct Piece
    {
        const char* start;
        size_t size;
    };
    Piece pieces[6];
    size_t count = 0;
    for (const char* p = value; count < 6;) {
        p += std::strspn(p, "/");
        const size_t run = std::strcspn(p, "/");
        if (run == 0)
            return;
        pieces[count++] = {p, run};
        p += run;
    }
    std::string group(pieces[3].start, pieces[3].size);
    group += '/';
    group.append(pieces[4].start, pieces[4].size);
    groups[std::move(group)].emplace(pieces[5].start, pieces[5].size);
}

const char* ZRKAccessor::DomainValue(const char* domain, const char* key)
{
    const char* value = nullptr;
    return library.GetDomainData(kScope, domain, key, &value) == 0 ? value : nullptr;
}

void ZRKAccessor::ReadApplications(ZrkTextList subdomains)
{
    size_t filled = 0;
    for (; subdomains && *subdomains; ++subdomains) {
        const char* name = *subdomains;
        if (name[0] != '{')
            continue;
        char buffer[kLaunchPathSize] = {};
        uint32_t size = kLaunchPathSize;
        const bool hasLaunchPath = library.GetAppLaunchPath(name, buffer, &size) == 0;
        const char* configPath = DomainValue(name, "QLVConfigPath");
        const bool hasConfigPath = configPath && *configPath;
        if (!hasLaunchPath && !hasConfigPath)
            continue;
        const char* code = DomainValue(name, "RelayoCode");
        if (!code || !*code)
            continue;
        ZrkTextList keys = nullptr;
        if (library.GetDomainDataKeys(kScope, code, &keys) != 0)
            continue;
        // Read into its place in the list, over the application read there
        // before: the texts are copied once, from the library's.
        AppInfo& info = filled < apps.size() ? apps[filled] : apps.emplace_back();
        ++filled;
        info.Clear();
        ReadAppInfoKeys(code, keys, info);
        if (hasConfigPath)
            info.QLVConfigPath = configPath;
        if (hasLaunchPath)
            info.LaunchPath.assign(buffer, strnlen(buffer, kLaunchPathSize));  // a full buffer may lack its NUL
    }
    apps.erase(apps.begin() + static_cast<std::ptrdiff_t>(filled), apps.end());
}

void ZRKAccessor::ReadAppInfoKeys(const char* codeDomain, ZrkTextList keys, AppInfo& info)
{
    if (!keys)
        return;
    for (; *keys; ++keys) {
        const char* key = *keys;
        if (std::strcmp(key, "IsShellTool") == 0) {
            const char* value = DomainValue(codeDomain, key);
            info.IsShellTool = value && std::strcmp(value, "true") == 0;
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
