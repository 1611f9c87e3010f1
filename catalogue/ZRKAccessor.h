// The source of the applications registered in the family's configuration
// database, read through VeskLibrary. Its change test is cheap (two times of
// the library and the date of the folder "vesk" below the common program
// files) and runs before every operation that uses the source; only a change
// reads the database again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/AppInfo.h"
#include "catalogue/DataProvider.h"
#include "catalogue/VeskLibrary.h"
#include "catalogue/ConfigMap.h"
#include "foundation/Ref.h"
#include "foundation/data/ITNString.h"
#include "foundation/util/Date.h"

class ZRKAccessor : public DataProvider
{
public:
    // Loads the library from the folder configured in config (read only
    // here) and names the watched folder; reads nothing yet, so the first
    // test compares with times 0 and no date.
    explicit ZRKAccessor(const sorvic::tarnel::impl::ConfigMap* config);
    ~ZRKAccessor() override;

    // True when a time differs from the snapshot, or the watched folder is a
    // directory whose date differs from (or was not in) the snapshot; true
    // when the test fails. A time that cannot be read counts as 0.
    bool HasChanged() override;
    // Takes the snapshot: both times and the folder's date (none while the
    // folder is missing); a date that cannot be read keeps the one stored.
    void ResetChanged() override;
    bool GetGroups(SpecifierGroups& out) override;
    // RefreshIfChanged; true when the database was read.
    bool Refresh() override;

    // On a change, replaces the database's records, applications and groups
    // with what the database holds now; records of other kinds stay in front.
    // The session is closed on every way out; an exception (out of memory)
    // passes on and leaves the snapshot as it was, so the next call reads
    // again.
    bool RefreshIfChanged();

private:
    // What the change test compares, read at once.
    struct WatchedState
    {
        enum class Folder { None, Dated, Unread };

        uint32_t configModTime = 0;
        uint32_t productModTime = 0;
        Folder folder = Folder::Unread;
        tnfoundation::Ref<tnfoundation::util::Date> folderModTime;  // when Dated
    };

    void InitVeskFolder();
    void ReadWatchedState(WatchedState& state);
    bool Differs(const WatchedState& state) const;
    void Store(const WatchedState& state);

    void ReadGroups();
    void AddGroupEntry(const char* value);
    // The value of key in domain as the library holds it; null when the read
    // does not answer 0 with a value.
    const char* DomainValue(const char* domain, const char* key);
    // Fills apps with the applications of the listed subdomains (none for a
    // null list), over those read before.
    void ReadApplications(ZrkTextList subdomains);
    void ReadAppInfoKeys(const char* codeDomain, ZrkTextList keys, AppInfo& info);
    // One record of kind SpecifierKindConfigDatabase for each application,
    // in order, behind the records of other kinds, in place of the old ones.
    void BuildRecords();

    VeskLibrary library;
    std::vector<AppInfo> apps;  // in the order read
    uint32_t configModTime;
    uint32_t productModTime;
    tnfoundation::Ref<tnfoundation::data::ITNString> veskFolder;      // null only when naming it failed
    tnfoundation::Ref<tnfoundation::util::Date> veskFolderModTime;  // null when there is none
};
