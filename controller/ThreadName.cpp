#include "controller/ThreadName.h"

#include <windows.h>

#include <string>

#include "catalogue/LibraryLoading.h"
#include "catalogue/TextConversions.h"

namespace sorvic {
namespace tarnel {
namespace impl {

namespace {

constexpr DWORD kThreadNamingException = 0x406D1388;

// The record a debugger reads from the naming exception's arguments.
struct ThreadNameRecord {
    DWORD type;
    const char* name;
    DWORD threadId;
    DWORD flags;
};

LONG CALLBACK ContinueAfterNaming(EXCEPTION_POINTERS* exception)
{
    // The naming exception asks nothing but to be passed over, whichever
    // thread raised it, so any one seen while this handler stands may be.
    return exception->ExceptionRecord->ExceptionCode == kThreadNamingException ? EXCEPTION_CONTINUE_EXECUTION
                                                                               : EXCEPTION_CONTINUE_SEARCH;
}

// A vectored exception handler, removed when the scope ends.
class VectoredHandler {
public:
    explicit VectoredHandler(PVECTORED_EXCEPTION_HANDLER handler) noexcept
        : handle_(::AddVectoredExceptionHandler(1, handler))
    {
    }
    ~VectoredHandler()
    {
        if (handle_)
            ::RemoveVectoredExceptionHandler(handle_);
    }
    VectoredHandler(const VectoredHandler&) = delete;
    VectoredHandler& operator=(const VectoredHandler&) = delete;

    explicit operator bool() const noexcept { return handle_ != nullptr; }

private:
    void* handle_;
};

void SetDescription(const char* name) noexcept
{
    // Looked up by name: older systems' kernel32 has no thread descriptions.
    using SetThreadDescriptionFunction = HRESULT WINAPI(HANDLE, const wchar_t*);
    auto* setDescription =
        GetEntryPoint<SetThreadDescriptionFunction>(::GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription");
    if (!setDescription)
        return;
    try {
        setDescription(::GetCurrentThread(), UTF8ToWide(name).c_str());
    } catch (...) {
        // The name is a courtesy to whoever debugs; no memory for it, no name.
    }
}

void RaiseNamingException(const char* name) noexcept
{
    // The compiler has no structured-exception guard: without a handler of
    // its own the exception would end the process when no debugger is there.
    const VectoredHandler guard(ContinueAfterNaming);
    if (!guard)
        return;
    const ThreadNameRecord record = {0x1000, name, static_cast<DWORD>(-1), 0};
    ::RaiseException(kThreadNamingException, 0, sizeof(record) / sizeof(ULONG_PTR),
                     reinterpret_cast<const ULONG_PTR*>(&record));
}

}  // namespace

void SetThreadName(const char* name) noexcept
{
    if (!name)
        return;
    SetDescription(name);
    RaiseNamingException(name);
}

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
