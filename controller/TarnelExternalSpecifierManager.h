// Specifier manifests in the common and the per-user "specifiers" folders:
// watched by each folder's existence and modification time (and by the write
// time and size of each manifest that gave no record), and merged into the
// configuration-database connector whenever either changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/SpecifierRecord.h"
#include "catalogue/ITarnelSpecifierMonitor.h"
#include "foundation/Ref.h"
#include "foundation/data/ITNString.h"
#include "foundation/util/Date.h"

class IRelayoConnectorLib;
struct _WIN32_FIND_DATAW;  // WIN32_FIND_DATAW of <windows.h>

namespace sorvic {
namespace tarnel {
namespace impl {

// Everything here makes foundation objects: callers other than Init and
// MergeExternalSpecifiers, which push their own, need an autorelease pool.
class TarnelExternalSpecifierManager : public ITarnelSpecifierMonitor
{
public:
    // All four fields null: no folder is watched until Init.
    TarnelExternalSpecifierManager();
    ~TarnelExternalSpecifierManager() override;

    // Takes the two folder texts from the environment, the per-user one
    // first; never throws: what was not stored when a failure came stays null.
    void Init();

    // Whether the common or else the per-user folder came into existence, was
    // removed or has another modification time than at the last snapshot, or
    // else a manifest that gave no record at the last merge has another write
    // time or size. A folder whose attributes cannot be read is the
    // foundation's Win32 error.
    bool HasChanged() override;
    // Snapshots both folders as they are now, the common one first, and the
    // manifests that gave no record.
    void ResetChanged() override;

    // Append the records of the common folder's manifests, then the per-user
    // folder's. The single-folder forms answer false when a manifest could
    // not be opened because another process held it.
    void LoadSpecifiers(std::vector<SpecifierRecord>& records);
    bool LoadCommonSpecifiers(std::vector<SpecifierRecord>& records);
    bool LoadUserSpecifiers(std::vector<SpecifierRecord>& records);

    // When HasChanged: replaces every external-manifest record of the
    // connector by those of both folders' manifests now. When the
    // connector's source reloaded (its records now stand behind the merged
    // ones), the records read last are added again behind its own. An
    // exception goes on to the caller and leaves the snapshots as they were.
    void MergeExternalSpecifiers(IRelayoConnectorLib* connector, bool sourceReloaded = false);

    // The records (kind SpecifierKindExternalManifest) of the manifests in a
    // folder whose text ends in a backslash, as the manager's do, in listing
    // order; a file that is no valid manifest gives none.
    static std::vector<SpecifierRecord> ParseFolder(tnfoundation::data::ITNString* folder);
    // APPDATA followed by "\Sorvic\Tarnel\specifiers\"; empty when it is not
    // set. Autoreleased.
    static tnfoundation::data::ITNString* UserSpecifiersFolder();
    // CommonProgramFiles(x86), or "C:\Program Files\Common Files" when it is
    // not set, followed by "\Sorvic\Tarnel\specifiers\". Autoreleased.
    static tnfoundation::data::ITNString* CommonSpecifiersFolder();

private:
    // A file's last write time and size; unread when its attributes cannot
    // be read.
    struct FileState
    {
        bool read = false;
        uint64_t writeTime = 0;
        uint64_t size = 0;

        bool operator==(const FileState& other) const;
    };
    // A listed manifest that gave no record, as it stood before it was read.
    struct UnreadManifest
    {
        std::wstring path;
        FileState state;
    };

    static FileState StateOf(const std::wstring& path);
    static FileState StateOf(const _WIN32_FIND_DATAW& entry);
    bool UnreadManifestChanged() const;
    // Reads both folders, replaces the connector's external-manifest records
    // by theirs and takes the snapshots.
    void ReadAndMerge(IRelayoConnectorLib* connector);
    // Replaces the connector's external-manifest records by mergedRecords.
    void AddMergedRecords(IRelayoConnectorLib* connector);

    // The folder's modification time now, autoreleased; null for no folder
    // and for a missing one.
    static tnfoundation::util::Date* FolderStamp(tnfoundation::data::ITNString* folder);
    static bool FolderChanged(tnfoundation::data::ITNString* folder, tnfoundation::util::Date* stamp);
    static void ResetFolderChanged(tnfoundation::data::ITNString* folder,
                                   tnfoundation::Ref<tnfoundation::util::Date>& stamp);
    // Appends the folder's records, and to unread (when not null) the
    // manifests that gave none; false when a manifest could not be opened
    // because another process held it.
    static bool AppendFolder(tnfoundation::data::ITNString* folder, std::vector<SpecifierRecord>& records,
                             std::vector<UnreadManifest>* unread = nullptr);

    tnfoundation::Ref<tnfoundation::data::ITNString> userFolder;
    tnfoundation::Ref<tnfoundation::data::ITNString> commonFolder;
    // Null when there is no snapshot or the folder was missing at the last one.
    tnfoundation::Ref<tnfoundation::util::Date> userFolderModTime;
    tnfoundation::Ref<tnfoundation::util::Date> commonFolderModTime;
    // Of the last merge that read the folders: a manifest caught half-written
    // changes itself, not its folder, when its writer completes it.
    std::vector<UnreadManifest> unreadManifests;
    // The records that merge read, all of them, also those that gave way to
    // an equivalent record of the source.
    std::vector<SpecifierRecord> mergedRecords;
    // The connector does not hold mergedRecords behind its source's records:
    // the source reloaded, or adding them failed, since they were last added.
    bool addPending = false;
};

// A new manager on which Init has run. Only out of memory throws.
TarnelExternalSpecifierManager* CreateExternalSpecifierManager();
// Null does nothing.
void ReleaseExternalSpecifierManager(TarnelExternalSpecifierManager* manager);

// The name suffix of manifest files, ".xml"; immortal.
tnfoundation::data::ITNString* SpecifierManifestSuffix();

// The bare names of a folder's entries (subfolders too) that are longer than
// the suffix and end with it, compared case-sensitively, in listing order.
// Nothing for an empty folder text, for one longer than kListedFolderLimit
// units and for a folder that cannot be listed. Neither argument may be null.
std::vector<std::wstring> ListFilesWithSuffix(tnfoundation::data::ITNString* folder,
                                              tnfoundation::data::ITNString* suffix);

// The folder text, "\*" and the NUL fill a MAX_PATH buffer.
constexpr int32_t kListedFolderLimit = 257;

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
