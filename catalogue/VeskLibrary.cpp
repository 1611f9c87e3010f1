/*
 * Binds the library's exports once at construction and forwards each query to its export through
 * GuardedLibraryCall. One session handle is the shared state: OpenSession fills it, SessionCall
 * puts it in front of the arguments of the domain queries, and CloseSession zeroes it. The time
 * and launch path queries bypass it and work with no session open.
 */
#include "catalogue/VeskLibrary.h"

VeskLibrary::VeskLibrary(const sorvic::tarnel::impl::ConfigMap* config)
    : module_(LoadLibraryFromDir(sorvic::tarnel::impl::ConfigValue(config, sorvic::tarnel::impl::kVeskDirKey), "sorvic_vesk.dll")),
      openSessionNoCreate_(GetEntryPoint<ZrkOpenSessionNoCreateFunction>(module_.Get(), "zrkOpenSessionNoCreate")),
      closeSession_(GetEntryPoint<ZrkCloseSessionFunction>(module_.Get(), "zrkCloseSession")),
      getDomainDataSubdomains_(
          GetEntryPoint<ZrkGetDomainDataSubdomainsFunction>(module_.Get(), "zrkGetDomainDataSubdomains")),
      getDomainDataKeys_(GetEntryPoint<ZrkGetDomainDataKeysFunction>(module_.Get(), "zrkGetDomainDataKeys")),
      getDomainData_(GetEntryPoint<ZrkGetDomainDataFunction>(module_.Get(), "zrkGetDomainData")),
      getConfigLastModTime_(GetEntryPoint<ZrkGetLastModTimeFunction>(module_.Get(), "zrkGetLastModTime")),
      getAppLaunchPath_(GetEntryPoint<ZltGetAppLaunchPathFunction>(module_.Get(), "zltGetAppLaunchPath")),
      getProductLastModTime_(GetEntryPoint<ZltGetLastModTimeFunction>(module_.Get(), "zltGetLastModTime")),
      sessionHandle_(0)
{
}

VeskLibrary::~VeskLibrary() = default;

void VeskLibrary::OpenSession() noexcept
{
    // A failed open may still have written a handle, so CloseSession runs here too and leaves 0
    // behind.
    if (GuardedLibraryCall(openSessionNoCreate_, &sessionHandle_, true) != 0)
        CloseSession();
}

void VeskLibrary::CloseSession() noexcept
{
    if (sessionHandle_ != 0)
        GuardedLibraryCall(closeSession_, sessionHandle_);
    // Zeroed even when the close fails, so a second call, as from ~Session after a failed open,
    // does nothing.
    sessionHandle_ = 0;
}

template <class Function, class... Arguments>
int VeskLibrary::SessionCall(Function* entry, Arguments... arguments) noexcept
{
    // Handle 0 never reaches the library; the caller's out-pointers stay untouched.
    if (sessionHandle_ == 0)
        return kLibraryCallNotMade;
    return GuardedLibraryCall(entry, sessionHandle_, arguments...);
}

template <class Function>
int VeskLibrary::TimeCall(Function* entry, uint32_t* time) noexcept
{
    if (!time)
        return kLibraryCallNotMade;
    return GuardedLibraryCall(entry, time);
}

int VeskLibrary::GetDomainData(int scope, const char* domain, const char* key, const char** value) noexcept
{
    return SessionCall(getDomainData_, scope, domain, key, value);
}

int VeskLibrary::GetDomainDataKeys(int scope, const char* domain, ZrkTextList* keys) noexcept
{
    return SessionCall(getDomainDataKeys_, scope, domain, keys);
}

int VeskLibrary::GetDomainDataSubdomains(int scope, ZrkTextList* subdomains) noexcept
{
    return SessionCall(getDomainDataSubdomains_, scope, subdomains);
}

int VeskLibrary::GetConfigLastModTime(uint32_t* time) noexcept
{
    return TimeCall(getConfigLastModTime_, time);
}

int VeskLibrary::GetProductLastModTime(uint32_t* time) noexcept
{
    return TimeCall(getProductLastModTime_, time);
}

int VeskLibrary::GetAppLaunchPath(const char* subdomain, char* buffer, uint32_t* size) noexcept
{
    // size goes through as given, so the caller sets it first, as ReadApplications does with 1024.
    return GuardedLibraryCall(getAppLaunchPath_, subdomain, buffer, size);
}
