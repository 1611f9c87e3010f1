#include "controller/WMIQueryProxy.h"

#include <objbase.h>
#include <process.h>
#include <wbemcli.h>
#include <wrl/client.h>

#include <cerrno>
#include <memory>
#include <new>
#include <system_error>
#include <type_traits>

#include "controller/ThreadName.h"

namespace sorvic {
namespace tarnel {
namespace impl {

namespace {

const char kThreadName[] = "TarnelCtrlProxy";

HANDLE CreateManualResetEvent()
{
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!event)
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "CreateEventW");
    return event;
}

struct ModuleRelease {
    void operator()(HMODULE module) const noexcept { ::FreeLibrary(module); }
};
// One reference to a loaded module, given back when the holder goes.
using ModuleReference = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleRelease>;

// A new reference to the module that holds this code: the library, or the
// program it is linked into.
ModuleReference ReferenceOwnModule()
{
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<const wchar_t*>(kThreadName),
                              &module))
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "GetModuleHandleExW");
    return ModuleReference(module);
}

// The calling thread's membership of COM's multithreaded apartment.
class ComApartment {
public:
    ComApartment() noexcept : entered_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ~ComApartment()
    {
        if (entered_)
            ::CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    bool Entered() const noexcept { return entered_; }

private:
    bool entered_;
};

// A COM string, freed when the holder goes.
class Bstr {
public:
    explicit Bstr(const wchar_t* text) : bstr_(::SysAllocString(text))
    {
        if (!bstr_)
            throw std::bad_alloc();
    }
    ~Bstr() { ::SysFreeString(bstr_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    BSTR Get() const noexcept { return bstr_; }

private:
    BSTR bstr_;
};

// The services of "ROOT\CIMV2", or null when WMI refuses. COM security of
// the process is the host's to choose, once; the services' own proxy is
// given the authentication and impersonation that WMI needs instead.
Microsoft::WRL::ComPtr<IWbemServices> ConnectToCimv2()
{
    Microsoft::WRL::ComPtr<IWbemLocator> locator;
    if (FAILED(::CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                  reinterpret_cast<void**>(locator.GetAddressOf()))))
        return nullptr;
    const Bstr space(L"ROOT\\CIMV2");
    Microsoft::WRL::ComPtr<IWbemServices> services;
    if (FAILED(locator->ConnectServer(space.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                      services.GetAddressOf())))
        return nullptr;
    if (FAILED(::CoSetProxyBlanket(services.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                                   RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE)))
        return nullptr;
    return services;
}

}  // namespace

WMIQueryProxy::WMIQueryProxy()
    : ready_(false), stop_(CreateManualResetEvent()), settled_(CreateManualResetEvent()), module_(nullptr),
      thread_(StartThread())
{
}

WMIQueryProxy::~WMIQueryProxy()
{
    ::SetEvent(stop_.Get());
    ::WaitForSingleObject(thread_.Get(), INFINITE);
}

bool WMIQueryProxy::IsReady() const noexcept
{
    return ready_.load();
}

bool WMIQueryProxy::WaitUntilSettled(DWORD milliseconds) const noexcept
{
    return ::WaitForSingleObject(settled_.Get(), milliseconds) == WAIT_OBJECT_0;
}

HANDLE WMIQueryProxy::StartThread()
{
    ModuleReference module = ReferenceOwnModule();
    module_ = module.get();
    const uintptr_t thread = ::_beginthreadex(nullptr, 0, ThreadProc, this, 0, nullptr);
    if (!thread)
        throw std::system_error(errno, std::generic_category(), "_beginthreadex");
    module.release();  // the thread gives it back as it ends
    return reinterpret_cast<HANDLE>(thread);
}

unsigned __stdcall WMIQueryProxy::ThreadProc(void* proxy)
{
    auto* self = static_cast<WMIQueryProxy*>(proxy);
    const HMODULE module = self->module_;
    self->Serve();
    // Never returns into this module's code, which the last reference may unmap.
    ::FreeLibraryAndExitThread(module, 0);
}

void WMIQueryProxy::Serve() noexcept
{
    SetThreadName(kThreadName);
    try {
        const ComApartment apartment;
        if (apartment.Entered()) {
            const Microsoft::WRL::ComPtr<IWbemServices> services = ConnectToCimv2();
            ready_ = services != nullptr;
            ::SetEvent(settled_.Get());
            if (services)
                ::WaitForSingleObject(stop_.Get(), INFINITE);
        }
    } catch (...) {
        // No memory for a text handed to COM: no connection.
    }
    ready_ = false;
    ::SetEvent(settled_.Get());
}

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
