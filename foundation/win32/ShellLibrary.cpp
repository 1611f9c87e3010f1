#include "foundation/win32/ShellLibrary.h"

#include "foundation/thread/TNSynchronized.h"
#include "foundation/win32/Modules.h"

namespace tnfoundation {
namespace win32 {

HMODULE* gShlwapiModule = nullptr;
HMODULE* gShell32Module = nullptr;

namespace {

HMODULE gShlwapiSlot = nullptr;
HMODULE gShell32Slot = nullptr;

// The module of the library, loaded once under the monitor of its holder.
HMODULE LoadOnce(HMODULE*& holder, HMODULE& slot, const wchar_t* name)
{
    thread::TNSynchronized guard(&holder);
    if (holder == nullptr) {
        slot = win32::LoadLibraryEx(name, 0);
        holder = &slot;
    }
    return *holder;
}

HMODULE Module(ShellLibrary library)
{
    if (library == ShellLibrary::Shell32)
        return LoadOnce(gShell32Module, gShell32Slot, L"shell32.dll");
    return LoadOnce(gShlwapiModule, gShlwapiSlot, L"shlwapi.dll");
}

} // namespace

ShellProc ResolveShellFunction(std::atomic<ShellProc>& cache, ShellLibrary library, const char* name)
{
    // Threads that meet here look the same function up and store the same address.
    const ShellProc address = reinterpret_cast<ShellProc>(win32::GetProcAddress(Module(library), name));
    cache.store(address, std::memory_order_release);
    return address;
}

} // namespace win32
} // namespace tnfoundation
