#pragma once

#include <windows.h>

#include <atomic>

namespace tnfoundation {
namespace win32 {

// The module holders of the shell libraries whose functions are looked up at
// run time: null until the library is loaded, then the address of a slot
// holding its module handle. Set once, under the monitor of the holder's own
// address; a loaded library is never freed.
extern HMODULE* gShlwapiModule;  // "shlwapi.dll"
extern HMODULE* gShell32Module;  // "shell32.dll"

enum class ShellLibrary { Shlwapi, Shell32 };

// The common type in which looked-up addresses are kept.
using ShellProc = void (*)();

// Loads the library on first use ("LoadLibraryEx('%S', %x) failed"), looks the
// function up ("GetProcAddress('%s') failed") and publishes its address in
// cache for every thread. A failure leaves the holder or the cache null, so
// that the next call tries again.
ShellProc ResolveShellFunction(std::atomic<ShellProc>& cache, ShellLibrary library, const char* name);

// The function cached in cache, resolved on first use.
template <class Function>
Function ShellFunction(std::atomic<ShellProc>& cache, ShellLibrary library, const char* name)
{
    ShellProc address = cache.load(std::memory_order_acquire);
    if (address == nullptr)
        address = ResolveShellFunction(cache, library, name);
    return reinterpret_cast<Function>(address);
}

// The shell function ::name of the library (a ShellLibrary member), looked up
// on first use and kept in a cache of its own: one expression per call site
// instead of a cache and a look-up written out for each function.
#define TN_SHELL_FUNCTION(library, name)                                     \
    []() {                                                                   \
        static std::atomic<::tnfoundation::win32::ShellProc> cache{nullptr}; \
        return ::tnfoundation::win32::ShellFunction<decltype(&::name)>(      \
            cache, ::tnfoundation::win32::ShellLibrary::library, #name);     \
    }()

} // namespace win32
} // namespace tnfoundation
