// The bare system work that each operation cannot avoid, done with plain
// Win32, rapidxml and direct calls of the stand-ins' entry points, in the
// same process as the operations measured beside them.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "BenchCatalogue.h"
#include "BenchHandles.h"
#include "catalogue/OKMEntryPoints.h"
#include "catalogue/VeskEntryPoints.h"

namespace bench {

class Floors
{
public:
    // The stand-ins are loaded again by path: once the library holds them,
    // this is the same module with the same state.
    explicit Floors(const Catalogue& catalogue);
    ~Floors();
    Floors(const Floors&) = delete;
    Floors& operator=(const Floors&) = delete;

    // Whether every entry point was found and the products list fetched.
    bool Ready() const { return ready_; }

    // IsAppRunning, GetProcessId and their Ex forms: the walk of
    // FirstProcessNamed (the floor of IsAppRunningByName) with one open
    // with limited query rights and one image-path query per process, each
    // handle closed before the next.
    static DWORD WalkComparingImagePaths(const std::wstring& path);
    // The change tests of every operation without the Ex suffix: the
    // database library's two time functions, the watched folder's existence,
    // type and time, and both specifiers folders' existence and time.
    void ChangeTests();
    // The copy of the source's records that every lookup makes, as the match
    // procedure makes it: into the list the last lookup narrowed to its match.
    void CopyRecords();
    // Unchanged Ex operations: one installed-products fetch (two library
    // calls, the first asking for the size) and one comparison with the
    // text of the fetch before; whether they were equal.
    bool FetchAndCompare();
    // GetTargetSpecifiers: the same strings built and copied into memory the
    // host owns, then freed as the host releases them.
    static void BuildAndCopyStrings(const std::vector<PlainRecord>& records);
    // LaunchApp: CreateProcessW of the program, minimised, both handles closed.
    static bool StartProgram(const std::wstring& path);
    // Manifests changed: both folders listed, each manifest read and parsed
    // raw with rapidxml; the number of manifests found whole.
    size_t ReadAndParseManifests();
    // Products changed: one rapidxml parse of a copy of the text fetched last
    // (the parse writes into it; the text stays whole for the next comparison).
    bool ParseProducts();
    // The stand-ins read their files anew after a change (the database's
    // parses it): one call of each, untimed, leaves that out of the next
    // figure, as the real libraries hold their data already.
    void SettleStandIns();
    // Database changed: the library calls a full read makes beside the
    // change tests (the session, the groups, the applications and their keys
    // and values); the number of values read.
    size_t ReadDatabase();
    // After a database reload: the manifests' records taken out of a list
    // of all the records and appended again behind the database's, as the
    // merge that follows a reload puts them.
    void AppendManifestsAgain();

private:
    size_t ReadAndParseFolder(const std::wstring& folder);

    const Catalogue& catalogue_;
    // Named once: the library too builds these texts before it needs them.
    const std::wstring watched_;
    const std::wstring commonSpecifiers_;
    const std::wstring userSpecifiers_;
    Module vesk_;
    Module installer_;
    ZrkOpenSessionNoCreateFunction* openSession_;
    ZrkCloseSessionFunction* closeSession_;
    ZrkGetDomainDataSubdomainsFunction* subdomains_;
    ZrkGetDomainDataKeysFunction* keys_;
    ZrkGetDomainDataFunction* value_;
    ZrkGetLastModTimeFunction* configTime_;
    ZltGetAppLaunchPathFunction* launchPath_;
    ZltGetLastModTimeFunction* productTime_;
    OKMGetInstalledProductsListFunction* productsList_;
    bool ready_;
    std::vector<PlainRecord> candidates_;
    std::vector<PlainRecord> merged_;
    std::vector<PlainRecord> manifests_;
    std::vector<wchar_t> list_;
    std::wstring snapshot_;
    std::vector<wchar_t> parsed_;
    std::vector<char> manifest_;
    std::unique_ptr<rapidxml::xml_document<char>> manifestDocument_;
    std::unique_ptr<rapidxml::xml_document<wchar_t>> listDocument_;
};

}  // namespace bench
