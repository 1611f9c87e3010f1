// A catalogue of one size laid out in a temporary folder as a host would: the
// configuration-database stand-in with its data file, the installer-library
// stand-in with its products list, manifests in both specifiers folders, and
// copies of a helper program to look up and to launch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// A record as the library keeps one: what the floors copy and format.
struct PlainRecord
{
    std::string name;
    std::string version;
    std::string locale;
    std::string group;
    std::string path;
    int32_t kind;
    bool isUWP;
};

// name[-version[-locale[-group]]] up to the first empty part.
std::string SpecifierText(const PlainRecord& record);

class Catalogue
{
public:
    // records records per source: applications in the configuration
    // database, manifests (half in each folder), installed products; two
    // copies of the probe program besides (started without arguments it
    // ends at once, as a launched copy should). binaries: the folder that
    // holds the probe's and the stand-ins' folders, with a trailing
    // backslash.
    Catalogue(int records, const std::wstring& binaries);
    // Removes the folder with everything in it.
    ~Catalogue();
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    int Records() const { return records_; }
    // Whether every file was written.
    bool LaidOut() const { return laidOut_; }

    // Points CommonProgramFiles(x86) and APPDATA at the catalogue, with
    // _wputenv as the library reads them.
    void SetEnvironment() const;
    // The folders that SetConfigEx is given, in UTF-8.
    std::string VeskFolder() const;
    std::string InstallerFolder() const;
    std::wstring VeskLibrary() const;
    std::wstring InstallerLibrary() const;

    // The folders the change tests watch, as the library names them.
    std::wstring WatchedFolder() const;
    std::wstring CommonSpecifiers() const;
    std::wstring UserSpecifiers() const;

    // The program looked up (started by the bench) and the one launched.
    std::wstring ProbeProgram() const;
    std::wstring LaunchedProgram() const;

    // Specifiers of the probe and of the launched program in each source.
    static const char* ProbeSpecifier() { return "benchprobe-1.0.0"; }
    static const char* ProbeProduct() { return "BPROBE-1.0.0"; }
    static const char* LaunchSpecifier() { return "benchlaunch-1.0.0"; }
    static const char* LaunchProduct() { return "BLAUNCH-1.0.0"; }

    // The records of the configuration-database source once the manifests
    // are merged, and those of the installed-products source.
    const std::vector<PlainRecord>& SourceRecords() const { return sourceRecords_; }
    const std::vector<PlainRecord>& ProductRecords() const { return productRecords_; }

    // The full database with this configuration time; the library reads it
    // again at its next operation.
    bool WriteDatabase(uint32_t configTime) const;
    // The same times alone: the stand-in reads its file at every call, and
    // once the library holds the records a file of the times keeps its share
    // of every figure small while nothing changes for the library.
    bool WriteTimesOnly(uint32_t configTime) const;
    // Sets the common specifiers folder's time a second later than before,
    // as an added or removed manifest would.
    bool TouchCommonSpecifiers();
    // One of three products lists (variant 0, 1 or 2) that differ in one
    // unit.
    bool WriteProducts(int variant) const;

private:
    std::string DatabaseText(uint32_t configTime, bool full) const;

    int records_;
    std::wstring root_;
    bool laidOut_ = false;
    uint64_t commonSpecifiersTime_ = 0;
    std::vector<PlainRecord> sourceRecords_;
    std::vector<PlainRecord> productRecords_;
};

}  // namespace bench
