#include "BenchCatalogue.h"

#include <windows.h>

#include <cstdlib>

#include "BenchHandles.h"
#include "HostCatalogue.h"

namespace bench {

namespace {

// Starts and ends with a backslash: it is appended to a folder name that has none, and a file name
// follows it directly.
const wchar_t kSpecifiers[] = L"\\Sorvic\\Tarnel\\specifiers\\";
constexpr int32_t kConfigDatabase = 1;
constexpr int32_t kManifest = 2;
constexpr int32_t kInstalledProducts = 4;
constexpr uint32_t kProductTime = 20;
const char* const kGroups[] = {"rl/50", "rl/55", "rl/60", "rl/65", "rl/70"};

PlainRecord Record(const std::string& name, const std::string& version, const std::string& locale,
                   const std::string& group, const std::string& path, int32_t kind)
{
    return PlainRecord{name, version, locale, group, path, kind, false};
}

std::string Line(std::initializer_list<std::string> fields)
{
    std::string line;
    // A tab goes in once the line holds something, so an empty field in the middle still gets its
    // tab. The first field must not be empty, or the later ones would shift by one.
    for (const std::string& field : fields)
        line += (line.empty() ? "" : "\t") + field;
    return line + "\n";
}

// The specifier string without the group, as the database stores it; the
// group comes from the database's group lists.
std::string StoredSpecifier(const PlainRecord& record)
{
    // Cleared in a copy, as DatabaseText still needs the record's group. app7 gives
    // app7-1.0.7-en_US, without its group rl/60.
    PlainRecord withoutGroup = record;
    withoutGroup.group.clear();
    return SpecifierText(withoutGroup);
}

}  // namespace

std::string SpecifierText(const PlainRecord& record)
{
    return host::SpecifierText(record.name, record.version, record.locale, record.group);
}

// The process id in the folder's name keeps benches that run at the same time apart. A step that
// returns false stops the later ones and leaves laidOut_ false.
Catalogue::Catalogue(int records, const std::wstring& binaries)
    : records_(records),
      root_(host::TemporaryPath(L"tarnel_bench-" + std::to_wstring(::GetCurrentProcessId())))
{
    const std::string probe = host::ToUTF8(ProbeProgram());
    const std::string launched = host::ToUTF8(LaunchedProgram());
    // These two records must come first: DatabaseText takes the first records_ + 2 entries as the
    // database's own. With an empty locale the specifier ends after the version, which gives the
    // benchprobe-1.0.0 of ProbeSpecifier().
    sourceRecords_.push_back(Record("benchprobe", "1.0.0", "", "", probe, kConfigDatabase));
    sourceRecords_.push_back(Record("benchlaunch", "1.0.0", "", "", launched, kConfigDatabase));
    productRecords_.push_back(Record("BPROBE", "1.0.0", "en_US", "", probe, kInstalledProducts));
    productRecords_.push_back(Record("BLAUNCH", "1.0.0", "en_US", "", launched, kInstalledProducts));
    for (int i = 0; i < records; ++i) {
        const std::string n = std::to_string(i);
        sourceRecords_.push_back(Record("app" + n, "1.0." + n, "en_US", kGroups[i % 5],
                                        "C:\\Program Files\\Sorvic\\App" + n + "\\app" + n + ".exe",
                                        kConfigDatabase));
        productRecords_.push_back(Record("P" + n, "3.0." + n, "en_US", "",
                                         "C:\\Program Files\\Sorvic\\Product" + n + "\\product" + n + ".exe",
                                         kInstalledProducts));
    }
    bool ok = host::MakeFolders(WatchedFolder()) && host::MakeFolders(CommonSpecifiers()) &&
              host::MakeFolders(UserSpecifiers()) && host::MakeFolders(root_ + L"\\vesk") &&
              host::MakeFolders(root_ + L"\\installer") && host::MakeFolders(root_ + L"\\programs");
    for (int i = 0; ok && i < records; ++i) {
        const std::string n = std::to_string(i);
        PlainRecord manifest = Record("tool" + n, "2.0." + n, "en_US", "",
                                      "C:\\Program Files\\Sorvic\\Tool" + n + "\\tool" + n + ".exe", kManifest);
        // The division rounds down: of 5 records, 0 and 1 go to the common folder and 2 to 4 to
        // the user folder.
        const std::wstring folder = i < records / 2 ? CommonSpecifiers() : UserSpecifiers();
        ok = host::WriteTextFile(folder + L"tool" + std::to_wstring(i) + L".xml",
                                 host::ManifestText({manifest.name, manifest.version, manifest.path, manifest.locale,
                                                     manifest.group}));
        // Appended behind the database's records, so a complete list has 2 + 2 * records entries,
        // 202 for 100.
        sourceRecords_.push_back(manifest);
    }
    const std::wstring program = binaries + L"programs\\process_probe.exe";
    // Measure counts on from this config-time of 10 and from products variant 0, so the values
    // must agree with its own.
    laidOut_ = ok && WriteDatabase(10) && WriteProducts(0) &&
               ::CopyFileW((binaries + L"standins\\sorvic_vesk.dll").c_str(), VeskLibrary().c_str(), FALSE) &&
               ::CopyFileW((binaries + L"standins\\OKM.dll").c_str(), InstallerLibrary().c_str(), FALSE) &&
               ::CopyFileW(program.c_str(), ProbeProgram().c_str(), FALSE) &&
               ::CopyFileW(program.c_str(), LaunchedProgram().c_str(), FALSE);
    // Read after the manifests are written, because creating files in the folder moves its time.
    // TouchCommonSpecifiers counts on from this value.
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (::GetFileAttributesExW(CommonSpecifiers().c_str(), GetFileExInfoStandard, &data))
        commonSpecifiersTime_ = static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
                                data.ftLastWriteTime.dwLowDateTime;
}

Catalogue::~Catalogue()
{
    host::RemoveTree(root_);
}

void Catalogue::SetEnvironment() const
{
    // Each variable gets the part of the path before kSpecifiers, so appending those folder names
    // leads to CommonSpecifiers() and UserSpecifiers().
    _wputenv_s(L"CommonProgramFiles(x86)", (root_ + L"\\common").c_str());
    _wputenv_s(L"APPDATA", (root_ + L"\\user").c_str());
}

std::string Catalogue::VeskFolder() const
{
    return host::ToUTF8(root_ + L"\\vesk");
}

std::string Catalogue::InstallerFolder() const
{
    return host::ToUTF8(root_ + L"\\installer");
}

std::wstring Catalogue::VeskLibrary() const
{
    return root_ + L"\\vesk\\sorvic_vesk.dll";
}

std::wstring Catalogue::InstallerLibrary() const
{
    return root_ + L"\\installer\\OKM.dll";
}

std::wstring Catalogue::WatchedFolder() const
{
    return root_ + L"\\common\\Sorvic\\vesk";
}

std::wstring Catalogue::CommonSpecifiers() const
{
    return root_ + L"\\common" + kSpecifiers;
}

std::wstring Catalogue::UserSpecifiers() const
{
    return root_ + L"\\user" + kSpecifiers;
}

std::wstring Catalogue::ProbeProgram() const
{
    return root_ + L"\\programs\\bench_probe.exe";
}

std::wstring Catalogue::LaunchedProgram() const
{
    return root_ + L"\\programs\\bench_launched.exe";
}

std::string Catalogue::DatabaseText(uint32_t configTime, bool full) const
{
    std::string text = Line({"config-time", std::to_string(configTime)}) +
                       Line({"product-time", std::to_string(kProductTime)});
    if (!full)
        return text;
    // The manifests behind these records are left out, since they have files of their own.
    for (int i = 0; i < records_ + 2; ++i) {
        const PlainRecord& record = sourceRecords_[static_cast<size_t>(i)];
        // The lines form a chain: the subdomain names the code, and the code names the specifier.
        // For app0 these are {app0}, code-app0 and app0-1.0.0-en_US, and the group line ends in
        // rl/50/app0-1.0.0-en_US.
        const std::string subdomain = "{" + record.name + "}";
        const std::string code = "code-" + record.name;
        if (!record.group.empty())
            text += Line({"value", "/sorvic/relayo/groups", "g" + std::to_string(i),
                          "sorvic/relayo/groups/" + record.group + "/" + StoredSpecifier(record)});
        text += Line({"subdomain", subdomain}) + Line({"value", subdomain, "RelayoCode", code}) +
                Line({"launch", subdomain, record.path}) + Line({"value", code, "Specifier", StoredSpecifier(record)}) +
                Line({"value", code, "DisplayName", record.name});
    }
    return text;
}

bool Catalogue::WriteDatabase(uint32_t configTime) const
{
    return host::WriteTextFile(root_ + L"\\vesk\\vesk.tsv", DatabaseText(configTime, true));
}

bool Catalogue::WriteTimesOnly(uint32_t configTime) const
{
    return host::WriteTextFile(root_ + L"\\vesk\\vesk.tsv", DatabaseText(configTime, false));
}

bool Catalogue::TouchCommonSpecifiers()
{
    // Counted from the stored time and not from the clock, so two calls in quick succession still
    // ask for two different times.
    commonSpecifiersTime_ += 10000000;  // one second in 100 ns units
    // Windows opens a folder this way only with FILE_FLAG_BACKUP_SEMANTICS; the right to write
    // attributes is enough to set its time.
    const Handle folder(::CreateFileW(CommonSpecifiers().c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(commonSpecifiersTime_);
    time.dwHighDateTime = static_cast<DWORD>(commonSpecifiersTime_ >> 32);
    return folder && ::SetFileTime(folder.Get(), nullptr, nullptr, &time);
}

bool Catalogue::WriteProducts(int variant) const
{
    std::vector<host::ProductFields> products;
    for (size_t i = 0; i < productRecords_.size(); ++i) {
        const PlainRecord& record = productRecords_[i];
        // The last product's language tells the lists apart.
        static const char* const kMarks[] = {"en_GB", "en_AU"};
        // Variant 0 leaves the list as recorded, 1 gives the last product en_GB and 2 gives it
        // en_AU. The mark goes into the written file alone; productRecords_ keeps en_US.
        const bool marked = variant != 0 && i + 1 == productRecords_.size();
        products.push_back(
            {record.name, record.version, record.path, marked ? kMarks[(variant - 1) % 2] : record.locale});
    }
    return host::WriteTextFile(root_ + L"\\installer\\products.xml", host::ProductsListText(products));
}

}  // namespace bench
