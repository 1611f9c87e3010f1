#include "controller/WMIQueryProxy.h"

#include <objbase.h>
#include <process.h>
#include <wbemcli.h>

#include <new>

#include "catalogue/TextConversions.h"
#include "controller/ThreadName.h"
#include "foundation/system/PosixDomain.h"
#include "foundation/win32/Events.h"
#include "foundation/win32/ModuleHolder.h"
#include "foundation/win32/Modules.h"
#include "foundation/win32/Semaphores.h"

namespace sorvic {
namespace tarnel {
namespace impl {

namespace {

using tnfoundation::win32::ModuleHolder;

const char kThreadName[] = "TarnelCtrlProxy";

HANDLE CreateManualResetEvent()
{
    return tnfoundation::win32::CreateEvent(TRUE, FALSE, nullptr, nullptr);
}

// Counts one wake-up at most: a request, or the stop.
HANDLE CreateOneShotSemaphore()
{
    return tnfoundation::win32::CreateSemaphore(0, 1, nullptr, nullptr);
}

// A new reference to the module that holds this code: the library, or the
// program it is linked into.
ModuleHolder ReferenceOwnModule()
{
    return ModuleHolder(tnfoundation::win32::GetModuleHandleEx(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                                               reinterpret_cast<const wchar_t*>(kThreadName)));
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

// A property value, cleared when the holder goes.
class Variant {
public:
    Variant() noexcept { ::VariantInit(&value_); }
    ~Variant() { ::VariantClear(&value_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;

    VARIANT* Get() noexcept { return &value_; }
    const VARIANT& Value() const noexcept { return value_; }

private:
    VARIANT value_;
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
    : ready_(false), stopRequested_(false), requestSemaphore_(CreateOneShotSemaphore()),
      doneSemaphore_(CreateOneShotSemaphore()), settled_(CreateManualResetEvent()), module_(nullptr),
      processId_(0), thread_(Start())
{
}

WMIQueryProxy::~WMIQueryProxy()
{
    RequestStop();
    // Fails only when a request is pending already, which wakes the thread
    // all the same; awake, it sees the stop before it serves anything.
    PostRequest();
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

void WMIQueryProxy::SetQuery(const std::string& query)
{
    query_ = query;
}

uint32_t WMIQueryProxy::ProcessId() const noexcept
{
    return processId_;
}

bool WMIQueryProxy::PostRequest() noexcept
{
    ::WaitForSingleObject(doneSemaphore_.Get(), 0);
    return Signal(requestSemaphore_.Get());
}

bool WMIQueryProxy::WaitDone() const noexcept
{
    // The thread's end too: a thread that never connected, or was stopped,
    // answers nothing more.
    const HANDLE either[] = {doneSemaphore_.Get(), thread_.Get()};
    return ::WaitForMultipleObjects(2, either, FALSE, INFINITE) == WAIT_OBJECT_0;
}

void WMIQueryProxy::RequestStop() noexcept
{
    stopRequested_ = true;
}

bool WMIQueryProxy::IsStopRequested() const noexcept
{
    return stopRequested_.load();
}

HANDLE WMIQueryProxy::Start()
{
    ModuleHolder module = ReferenceOwnModule();
    module_ = module.Get();
    const uintptr_t thread = ::_beginthreadex(nullptr, 0, ThreadProc, this, 0, nullptr);
    if (!thread)
        tnfoundation::system::ThrowPosixCallError("_beginthreadex");
    module.Release();  // the thread gives it back as it ends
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
    {
        const ComApartment apartment;
        try {
            if (apartment.Entered() && Connect()) {
                while (!IsStopRequested() && WaitRequest() && !IsStopRequested()) {
                    RunQuery();
                    PostDone();
                }
            }
        } catch (...) {
            // No memory for a text handed to COM: the thread ends.
        }
        // Inside the apartment, which the services' proxy needs.
        Disconnect();
    }
    ::SetEvent(settled_.Get());
}

bool WMIQueryProxy::Connect()
{
    services_ = ConnectToCimv2();
    ready_ = services_ != nullptr;
    ::SetEvent(settled_.Get());
    return ready_;
}

void WMIQueryProxy::RunQuery()
{
    processId_ = 0;
    const Bstr language(L"WQL");
    const Bstr text(UTF8ToWide(query_).c_str());
    Microsoft::WRL::ComPtr<IEnumWbemClassObject> results;
    if (FAILED(services_->ExecQuery(language.Get(), text.Get(), WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY,
                                    nullptr, results.GetAddressOf())))
        return;
    Microsoft::WRL::ComPtr<IWbemClassObject> first;
    ULONG count = 0;
    if (FAILED(results->Next(WBEM_INFINITE, 1, first.GetAddressOf(), &count)) || count == 0 || !first)
        return;
    Variant value;
    if (FAILED(first->Get(L"ProcessId", 0, value.Get(), nullptr, nullptr)))
        return;
    // WMI hands an unsigned 32-bit property out as VT_I4; any other value
    // (null where the query did not select the property) is no answer.
    if (value.Value().vt == VT_I4)
        processId_ = static_cast<uint32_t>(value.Value().lVal);
}

void WMIQueryProxy::Disconnect() noexcept
{
    ClearReady();
    services_.Reset();
}

void WMIQueryProxy::ClearReady() noexcept
{
    ready_ = false;
}

bool WMIQueryProxy::Signal(HANDLE semaphore) noexcept
{
    return ::ReleaseSemaphore(semaphore, 1, nullptr) != FALSE;
}

bool WMIQueryProxy::Wait(HANDLE semaphore) noexcept
{
    return ::WaitForSingleObject(semaphore, INFINITE) == WAIT_OBJECT_0;
}

void WMIQueryProxy::PostDone() noexcept
{
    // Fails only while an answer that the client did not collect is pending,
    // which then stands for this one too: no reason to stop serving.
    Signal(doneSemaphore_.Get());
}

bool WMIQueryProxy::WaitRequest() noexcept
{
    return Wait(requestSemaphore_.Get());
}

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
