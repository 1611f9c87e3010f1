/*
 * Does by hand, with direct system and library calls, the work that the measured operations have
 * to do. The constructor loads both libraries, looks up their entry points and takes a first copy
 * of the products text. The methods that call those entry points do not test them, so Ready() must
 * be true first. The products text runs through shared state: FetchAndCompare writes it to list_
 * and compares it with snapshot_, and ParseProducts parses a copy of list_.
 */
#include "BenchFloors.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "BenchProcessWalk.h"

namespace bench {

namespace {

const char kGroupsDomain[] = "/sorvic/relayo/groups";
constexpr int kScope = 1;
constexpr int32_t kManifestKind = 2;

// Case counts, and something must stand before the extension: "a.xml" has length 5 and is compared
// from index 1, while ".xml" and "a.XML" are refused.
bool EndsWithXml(const wchar_t* name)
{
    const size_t length = std::wcslen(name);
    return length > 4 && std::wcscmp(name + length - 4, L".xml") == 0;
}

}  // namespace

Floors::Floors(const Catalogue& catalogue)
    : catalogue_(catalogue),
      watched_(catalogue.WatchedFolder()),
      commonSpecifiers_(catalogue.CommonSpecifiers()),
      userSpecifiers_(catalogue.UserSpecifiers()),
      vesk_(catalogue.VeskLibrary().c_str()),
      installer_(catalogue.InstallerLibrary().c_str()),
      openSession_(vesk_.Entry<ZrkOpenSessionNoCreateFunction>("zrkOpenSessionNoCreate")),
      closeSession_(vesk_.Entry<ZrkCloseSessionFunction>("zrkCloseSession")),
      subdomains_(vesk_.Entry<ZrkGetDomainDataSubdomainsFunction>("zrkGetDomainDataSubdomains")),
      keys_(vesk_.Entry<ZrkGetDomainDataKeysFunction>("zrkGetDomainDataKeys")),
      value_(vesk_.Entry<ZrkGetDomainDataFunction>("zrkGetDomainData")),
      configTime_(vesk_.Entry<ZrkGetLastModTimeFunction>("zrkGetLastModTime")),
      launchPath_(vesk_.Entry<ZltGetAppLaunchPathFunction>("zltGetAppLaunchPath")),
      productTime_(vesk_.Entry<ZltGetLastModTimeFunction>("zltGetLastModTime")),
      productsList_(installer_.Entry<OKMGetInstalledProductsListFunction>(kOKMGetInstalledProductsListName)),
      merged_(catalogue.SourceRecords()),
      manifestDocument_(new rapidxml::xml_document<char>()),
      listDocument_(new rapidxml::xml_document<wchar_t>())
{
    // Kept apart so that AppendManifestsAgain can put the same records back on every call.
    for (const PlainRecord& record : merged_) {
        if (record.kind == kManifestKind)
            manifests_.push_back(record);
    }
    ready_ = openSession_ && closeSession_ && subdomains_ && keys_ && value_ && configTime_ && launchPath_ &&
             productTime_ && productsList_;
    // The result of this first fetch is ignored: snapshot_ is still empty, so a fetched text
    // compares unequal. Success shows in snapshot_ being filled.
    if (ready_) {
        FetchAndCompare();
        snapshot_ = list_.data();
        ready_ = !snapshot_.empty();
    }
}

Floors::~Floors() = default;

DWORD Floors::WalkComparingImagePaths(const std::wstring& path)
{
    return FirstProcess([&path](const PROCESSENTRY32W& entry) {
        const Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
        if (!process)
            return false;
        wchar_t image[MAX_PATH];
        // Counted in characters; a path that does not fit makes the query fail, which is no match.
        // The comparison ignores case, unlike that of FirstProcessNamed.
        DWORD size = MAX_PATH;
        return ::QueryFullProcessImageNameW(process.Get(), 0, image, &size) && _wcsicmp(image, path.c_str()) == 0;
    });
}

void Floors::ChangeTests()
{
    uint32_t time = 0;
    configTime_(&time);
    productTime_(&time);
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Existence and type are asked separately, so a missing folder costs one query, a file two and
    // a directory three.
    if (::GetFileAttributesW(watched_.c_str()) != INVALID_FILE_ATTRIBUTES &&
        (::GetFileAttributesW(watched_.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0)
        ::GetFileAttributesExW(watched_.c_str(), GetFileExInfoStandard, &data);
    for (const std::wstring* folder : {&commonSpecifiers_, &userSpecifiers_}) {
        if (::GetFileAttributesW(folder->c_str()) != INVALID_FILE_ATTRIBUTES)
            ::GetFileAttributesExW(folder->c_str(), GetFileExInfoStandard, &data);
    }
}

void Floors::CopyRecords()
{
    // The copy goes into the list that the last lookup's rules narrowed to
    // its match, and is narrowed so again: a lookup must copy every record
    // anew, and the rules must leave the list holding its match alone.
    candidates_ = catalogue_.SourceRecords();
    candidates_.erase(candidates_.begin() + 1, candidates_.end());
}

bool Floors::FetchAndCompare()
{
    // With a length of 0 the first call asks for the size. list_ only grows: a reported 500 makes
    // it 501 long, and the next fetch of that size skips the resize.
    uint32_t length = 0;
    if (productsList_(false, list_.data(), &length) == kOKMBufferTooSmall && length >= list_.size())
        list_.resize(length + 1);
    // Only the constructor writes snapshot_, so after a products change this stays false for as
    // long as the new text differs from the first.
    return productsList_(false, list_.data(), &length) == kOKMSuccess &&
           std::wcscmp(list_.data(), snapshot_.c_str()) == 0;
}

void Floors::BuildAndCopyStrings(const std::vector<PlainRecord>& records)
{
    std::vector<std::string> texts;
    texts.reserve(records.size());
    for (const PlainRecord& record : records)
        texts.push_back(SpecifierText(record));
    char** list = static_cast<char**>(std::malloc(texts.size() * sizeof(char*)));
    for (size_t i = 0; i < texts.size(); ++i) {
        list[i] = static_cast<char*>(std::malloc(texts[i].size() + 1));
        std::memcpy(list[i], texts[i].c_str(), texts[i].size() + 1);
    }
    for (size_t i = 0; i < texts.size(); ++i)
        std::free(list[i]);
    std::free(list);
}

bool Floors::StartProgram(const std::wstring& path)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINNOACTIVE;
    // CreateProcessW may write into its command line, so it gets a string of its own; the quotes
    // keep a path with spaces in one piece.
    std::wstring commandLine = L"\"" + path + L"\"";
    const std::wstring folder = path.substr(0, path.rfind(L'\\'));
    PROCESS_INFORMATION started = {};
    if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                          folder.c_str(), &startup, &started))
        return false;
    const Handle process(started.hProcess);
    const Handle thread(started.hThread);
    return true;
}

size_t Floors::ReadAndParseManifests()
{
    return ReadAndParseFolder(commonSpecifiers_) + ReadAndParseFolder(userSpecifiers_);
}

size_t Floors::ReadAndParseFolder(const std::wstring& folder)
{
    size_t found = 0;
    WIN32_FIND_DATAW entry;
    // folder must end in its backslash, as the pattern and the file names are appended directly.
    const HANDLE search = ::FindFirstFileW((folder + L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return found;
    do {
        // Here continue goes to the FindNextFileW test, so a skipped entry still moves the search
        // on.
        if (!EndsWithXml(entry.cFileName))
            continue;
        const Handle file(::CreateFileW((folder + entry.cFileName).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        LARGE_INTEGER size;
        if (!file || !::GetFileSizeEx(file.Get(), &size))
            continue;
        // rapidxml parses in place up to a terminating zero, so a file of 300 bytes takes 301.
        // After a failed read the buffer holds zeros alone, which give no root element and are not
        // counted.
        manifest_.assign(static_cast<size_t>(size.QuadPart) + 1, '\0');
        DWORD read = 0;
        ::ReadFile(file.Get(), manifest_.data(), static_cast<DWORD>(size.QuadPart), &read, nullptr);
        manifestDocument_->clear();
        manifestDocument_->parse<rapidxml::parse_no_data_nodes>(manifest_.data());
        if (manifestDocument_->first_node("SpecifierManifest"))
            ++found;
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    return found;
}

bool Floors::ParseProducts()
{
    // Copies up to and including the terminator, as list_ may be longer than its text. The parsed
    // nodes point into parsed_, which must stay as it is while they are used.
    parsed_.assign(list_.data(), list_.data() + std::wcslen(list_.data()) + 1);
    listDocument_->clear();
    listDocument_->parse<rapidxml::parse_no_data_nodes>(parsed_.data());
    return listDocument_->first_node(L"ProductsInfo") != nullptr;
}

void Floors::SettleStandIns()
{
    uint32_t time = 0;
    configTime_(&time);
    FetchAndCompare();
}

size_t Floors::ReadDatabase()
{
    size_t values = 0;
    ZrkSessionHandle session = 0;
    if (openSession_(&session, true) != 0)
        return values;
    const char* value = nullptr;
    ZrkTextList keys = nullptr;
    if (keys_(session, kScope, kGroupsDomain, &keys) == 0 && keys) {
        for (; *keys; ++keys)
            values += value_(session, kScope, kGroupsDomain, *keys, &value) == 0;
    }
    ZrkTextList subdomains = nullptr;
    if (subdomains_(session, kScope, &subdomains) == 0 && subdomains) {
        for (; *subdomains; ++subdomains) {
            char path[1024];
            uint32_t size = sizeof path;
            launchPath_(*subdomains, path, &size);
            value_(session, kScope, *subdomains, "QLVConfigPath", &value);
            // Has its own pointer because the loop below overwrites value while code still names
            // the domain. Only values read key by key count: 3 groups and two applications with 4
            // keys each give 11.
            const char* code = nullptr;
            if (value_(session, kScope, *subdomains, "RelayoCode", &code) != 0 ||
                keys_(session, kScope, code, &keys) != 0 || !keys)
                continue;
            for (; *keys; ++keys)
                values += value_(session, kScope, code, *keys, &value) == 0;
        }
    }
    closeSession_(session);
    return values;
}

void Floors::AppendManifestsAgain()
{
    // remove_if keeps the other records in order. Without this removal the list would grow with
    // each call; with it, 120 records holding 20 manifests shrink to 100 and return to 120.
    merged_.erase(std::remove_if(merged_.begin(), merged_.end(),
                                 [](const PlainRecord& record) { return record.kind == kManifestKind; }),
                  merged_.end());
    merged_.insert(merged_.end(), manifests_.begin(), manifests_.end());
}

}  // namespace bench
