#include "controller/TarnelExternalSpecifierManager.h"

#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <memory>

#include "catalogue/ConnectorLibs.h"
#include "controller/TarnelSpecifierManifestParser.h"
#include "foundation/base/AutoReleasePoolScope.h"
#include "foundation/impl/TNASCIIWrapper.h"
#include "foundation/impl/TNLiteralCache.h"
#include "foundation/io/File.h"
#include "foundation/io/FileHandleHolder.h"
#include "foundation/io/FindHandleHolder.h"
#include "foundation/system/TNSysError.h"

namespace sorvic {
namespace tarnel {
namespace impl {

using tnfoundation::ITNType;
using tnfoundation::Ref;
using tnfoundation::data::ITNString;
using tnfoundation::util::Date;

namespace {

// The variable's value as it stands (or fallback when it is not set) followed
// by the specifiers folder below it; empty when there is neither.
ITNString* SpecifiersFolderBelow(const wchar_t* variable, const wchar_t* fallback)
{
    const wchar_t* value = _wgetenv(variable);
    if (!value)
        value = fallback;
    if (!value)
        return ITNString::Empty();
    std::wstring text(value);
    text += L"\\Sorvic\\Tarnel\\specifiers\\";
    return ITNString::Create(text.c_str(), static_cast<int64_t>(text.size()));
}

// Whether a manifest that did not open may open later: another process holds
// it without sharing, or has let it go since. A subfolder, a refused access or
// a file gone since the listing will not.
bool MayOpenLater(const std::wstring& path)
{
    const tnfoundation::io::FileHandleHolder probe(::CreateFileW(path.c_str(), GENERIC_READ,
                                                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe.Get() != INVALID_HANDLE_VALUE || ::GetLastError() == ERROR_SHARING_VIOLATION;
}

uint64_t Joined(DWORD high, DWORD low)
{
    return (static_cast<uint64_t>(high) << 32) | low;
}

// The listing's entries whose names are longer than the suffix and end with
// it, as ListFilesWithSuffix describes.
std::vector<WIN32_FIND_DATAW> ListEntriesWithSuffix(ITNString* folder, ITNString* suffix)
{
    std::vector<WIN32_FIND_DATAW> entries;
    const int32_t folderLength = folder->Length();
    // An empty text would list the current drive's root.
    if (folderLength == 0 || folderLength > kListedFolderLimit)
        return entries;
    // A folder text that ends in a backslash puts two before the star, which
    // the listing accepts.
    std::wstring pattern(folder->UTF16CString(), static_cast<size_t>(folderLength));
    pattern += L"\\*";
    const size_t suffixLength = static_cast<size_t>(suffix->Length());
    const wchar_t* const suffixText = suffix->UTF16CString();
    try {
        tnfoundation::io::FindHandleHolder search(pattern.c_str());
        do {
            const wchar_t* const name = search.Entry().cFileName;
            const size_t length = std::wcslen(name);
            if (length > suffixLength && std::wmemcmp(name + length - suffixLength, suffixText, suffixLength) == 0)
                entries.push_back(search.Entry());
        } while (search.Next());
    } catch (const tnfoundation::system::TNSysError&) {
        // A folder that cannot be listed gives nothing; one whose listing
        // breaks off gives the entries found before.
    }
    return entries;
}

}  // namespace

TarnelExternalSpecifierManager::TarnelExternalSpecifierManager() = default;

// The members go in reverse order: the stamps, then the folder texts.
TarnelExternalSpecifierManager::~TarnelExternalSpecifierManager() = default;

void TarnelExternalSpecifierManager::Init()
{
    try {
        tnfoundation::base::AutoReleasePoolScope pool;
        userFolder.Reset(ITNType::Retain(UserSpecifiersFolder()));
        commonFolder.Reset(ITNType::Retain(CommonSpecifiersFolder()));
    } catch (...) {
        // A folder not stored is never watched nor read.
    }
}

bool TarnelExternalSpecifierManager::HasChanged()
{
    return FolderChanged(commonFolder, commonFolderModTime) || FolderChanged(userFolder, userFolderModTime) ||
           UnreadManifestChanged();
}

void TarnelExternalSpecifierManager::ResetChanged()
{
    ResetFolderChanged(commonFolder, commonFolderModTime);
    ResetFolderChanged(userFolder, userFolderModTime);
    for (UnreadManifest& manifest : unreadManifests)
        manifest.state = StateOf(manifest.path);
}

void TarnelExternalSpecifierManager::LoadSpecifiers(std::vector<SpecifierRecord>& records)
{
    LoadCommonSpecifiers(records);
    LoadUserSpecifiers(records);
}

bool TarnelExternalSpecifierManager::LoadCommonSpecifiers(std::vector<SpecifierRecord>& records)
{
    return AppendFolder(commonFolder, records);
}

bool TarnelExternalSpecifierManager::LoadUserSpecifiers(std::vector<SpecifierRecord>& records)
{
    return AppendFolder(userFolder, records);
}

void TarnelExternalSpecifierManager::MergeExternalSpecifiers(IRelayoConnectorLib* connector, bool sourceReloaded)
{
    tnfoundation::base::AutoReleasePoolScope pool;
    addPending = addPending || sourceReloaded;
    if (HasChanged())
        ReadAndMerge(connector);
    else if (addPending)
        AddMergedRecords(connector);
}

void TarnelExternalSpecifierManager::ReadAndMerge(IRelayoConnectorLib* connector)
{
    // Snapshots taken before the listing, so that a manifest added while the
    // merge runs changes the folder after them and the next merge reads it.
    Date* const commonStamp = FolderStamp(commonFolder);
    Date* const userStamp = FolderStamp(userFolder);
    std::vector<SpecifierRecord> records;
    std::vector<UnreadManifest> unread;
    const bool commonRead = AppendFolder(commonFolder, records, &unread);
    const bool userRead = AppendFolder(userFolder, records, &unread);
    mergedRecords.swap(records);
    // The connector holds the records read before until these are added.
    addPending = true;
    AddMergedRecords(connector);
    // Writing into a file leaves its folder's time alone: a folder with a
    // manifest that another process held keeps no snapshot, so that the next
    // operation reads it again even when nothing else changes there.
    commonFolderModTime.Reset(ITNType::Retain(commonRead ? commonStamp : nullptr));
    userFolderModTime.Reset(ITNType::Retain(userRead ? userStamp : nullptr));
    unreadManifests.swap(unread);
}

void TarnelExternalSpecifierManager::AddMergedRecords(IRelayoConnectorLib* connector)
{
    // Behind the source's records, so that an equivalent one of the source
    // wins, as in an instance that has read everything once.
    connector->RemoveSpecifiers(SpecifierKindExternalManifest);
    connector->AddSpecifiers(mergedRecords);
    addPending = false;
}

std::vector<SpecifierRecord> TarnelExternalSpecifierManager::ParseFolder(ITNString* folder)
{
    std::vector<SpecifierRecord> records;
    AppendFolder(folder, records);
    return records;
}

ITNString* TarnelExternalSpecifierManager::UserSpecifiersFolder()
{
    return SpecifiersFolderBelow(L"APPDATA", nullptr);
}

ITNString* TarnelExternalSpecifierManager::CommonSpecifiersFolder()
{
    return SpecifiersFolderBelow(L"CommonProgramFiles(x86)", L"C:\\Program Files\\Common Files");
}

TarnelExternalSpecifierManager::FileState TarnelExternalSpecifierManager::StateOf(const WIN32_FIND_DATAW& entry)
{
    return {true, Joined(entry.ftLastWriteTime.dwHighDateTime, entry.ftLastWriteTime.dwLowDateTime),
            Joined(entry.nFileSizeHigh, entry.nFileSizeLow)};
}

bool TarnelExternalSpecifierManager::FileState::operator==(const FileState& other) const
{
    return read == other.read && writeTime == other.writeTime && size == other.size;
}

TarnelExternalSpecifierManager::FileState TarnelExternalSpecifierManager::StateOf(const std::wstring& path)
{
    // The file's entry in its folder, as the listing gave it: a file being
    // written may show its new size there only once its writer closes it.
    WIN32_FIND_DATAW entry;
    const HANDLE search = ::FindFirstFileExW(path.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    // Unread: gone since (its folder changed with it) or not to be queried;
    // either counts as a change only against a state that was read.
    if (search == INVALID_HANDLE_VALUE)
        return FileState();
    ::FindClose(search);
    return StateOf(entry);
}

bool TarnelExternalSpecifierManager::UnreadManifestChanged() const
{
    for (const UnreadManifest& manifest : unreadManifests) {
        if (!(StateOf(manifest.path) == manifest.state))
            return true;
    }
    return false;
}

Date* TarnelExternalSpecifierManager::FolderStamp(ITNString* folder)
{
    if (!folder || !tnfoundation::io::File::Exists(folder))
        return nullptr;
    return tnfoundation::io::File::ModificationTime(folder);
}

bool TarnelExternalSpecifierManager::FolderChanged(ITNString* folder, Date* stamp)
{
    Date* const now = FolderStamp(folder);
    // Existence against holding a stamp, then the times.
    if (!now || !stamp)
        return now != stamp;
    return !now->Equals(stamp);
}

void TarnelExternalSpecifierManager::ResetFolderChanged(ITNString* folder, Ref<Date>& stamp)
{
    stamp.Reset(ITNType::Retain(FolderStamp(folder)));
}

bool TarnelExternalSpecifierManager::AppendFolder(ITNString* folder, std::vector<SpecifierRecord>& records,
                                                  std::vector<UnreadManifest>* unread)
{
    bool allOpened = true;
    if (!folder)
        return allOpened;
    const std::wstring prefix(folder->UTF16CString(), static_cast<size_t>(folder->Length()));
    TarnelSpecifierManifestParser1_0 parser;
    for (const WIN32_FIND_DATAW& entry : ListEntriesWithSuffix(folder, SpecifierManifestSuffix())) {
        const std::wstring path = prefix + entry.cFileName;
        // Text mode (CR LF reads as LF), sharing read and write.
        std::ifstream stream(path.c_str());
        std::unique_ptr<SpecifierRecord> record;
        if (stream.is_open())
            record.reset(parser.Parse(stream));
        else
            allOpened = allOpened && !MayOpenLater(path);
        if (record) {
            record->kind = SpecifierKindExternalManifest;
            records.push_back(*record);
        } else if (unread) {
            // As listed, before the read: what a writer adds after it shows.
            unread->push_back({path, StateOf(entry)});
        }
    }
    return allOpened;
}

TarnelExternalSpecifierManager* CreateExternalSpecifierManager()
{
    TarnelExternalSpecifierManager* manager = new TarnelExternalSpecifierManager();
    manager->Init();
    return manager;
}

void ReleaseExternalSpecifierManager(TarnelExternalSpecifierManager* manager)
{
    delete manager;
}

ITNString* SpecifierManifestSuffix()
{
    static ITNString* const suffix = tnfoundation::impl::TNLiteralCache::Add(".xml", 4);
    return suffix;
}

std::vector<std::wstring> ListFilesWithSuffix(ITNString* folder, ITNString* suffix)
{
    std::vector<std::wstring> names;
    for (const WIN32_FIND_DATAW& entry : ListEntriesWithSuffix(folder, suffix))
        names.emplace_back(entry.cFileName);
    return names;
}

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
