// The configuration-database library "sorvic_vesk.dll", loaded at run time
// from the folder configured under SORVIC_VESK_DIR, with its one open
// session. No call throws: each answers the library's own result,
// kLibraryCallNotMade when it cannot be made (nothing is called or written),
// or kLibraryCallThrew when the library threw.
#pragma once

#include <cstdint>

#include "catalogue/LibraryLoading.h"
#include "catalogue/VeskEntryPoints.h"
#include "catalogue/ConfigMap.h"

class VeskLibrary
{
public:
    // Loads the library and looks up its eight entry points; each is null
    // when the library or the entry point is missing.
    explicit VeskLibrary(const sorvic::tarnel::impl::ConfigMap* config);
    // Frees the library; a session still open is not closed.
    ~VeskLibrary();

    VeskLibrary(const VeskLibrary&) = delete;
    VeskLibrary& operator=(const VeskLibrary&) = delete;

    // Opens the session; when that fails or throws, CloseSession. Success
    // shows only in the later calls' results.
    void OpenSession() noexcept;
    // Closes an open session (dropping what the library throws); no session
    // is open afterwards in any case.
    void CloseSession() noexcept;

    // Opens the session for a scope and closes it on every way out of it.
    class Session
    {
    public:
        explicit Session(VeskLibrary& library) noexcept
            : library_(library)
        {
            library_.OpenSession();
        }
        ~Session() { library_.CloseSession(); }

        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

    private:
        VeskLibrary& library_;
    };

    // Not made without a session. Lists and texts stay the library's, valid
    // until the session closes.
    int GetDomainData(int scope, const char* domain, const char* key, const char** value) noexcept;
    int GetDomainDataKeys(int scope, const char* domain, ZrkTextList* keys) noexcept;
    int GetDomainDataSubdomains(int scope, ZrkTextList* subdomains) noexcept;
    // Need no session; not made for a null out-pointer.
    int GetConfigLastModTime(uint32_t* time) noexcept;
    int GetProductLastModTime(uint32_t* time) noexcept;
    // Needs no session.
    int GetAppLaunchPath(const char* subdomain, char* buffer, uint32_t* size) noexcept;

private:
    template <class Function, class... Arguments>
    int SessionCall(Function* entry, Arguments... arguments) noexcept;
    template <class Function>
    int TimeCall(Function* entry, uint32_t* time) noexcept;

    LoadedModule module_;
    ZrkOpenSessionNoCreateFunction* openSessionNoCreate_;
    ZrkCloseSessionFunction* closeSession_;
    ZrkGetDomainDataSubdomainsFunction* getDomainDataSubdomains_;
    ZrkGetDomainDataKeysFunction* getDomainDataKeys_;
    ZrkGetDomainDataFunction* getDomainData_;
    ZrkGetLastModTimeFunction* getConfigLastModTime_;
    ZltGetAppLaunchPathFunction* getAppLaunchPath_;
    ZltGetLastModTimeFunction* getProductLastModTime_;
    ZrkSessionHandle sessionHandle_;
};
