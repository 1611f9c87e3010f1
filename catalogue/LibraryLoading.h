// Run-time loading of the family's libraries: load by configured folder with
// the bare-name fall-back, entry points, unloading, and guarded calls that let
// nothing a library throws reach the caller. None of these throws, short of
// running out of memory.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/win32/ModuleHolder.h"

// The module of fileName in folder (both UTF-8) when the folder is given, the
// file exists there and loads; otherwise the bare file name through the
// system's search order without the current folder: the application's
// folder, the system folders, the folders the host added, then PATH's
// absolute folders. Null when none loads.
HMODULE LoadLibraryFromDir(const std::string& folder, const std::string& fileName);

// The configured-folder attempt alone: null for an empty folder, a file that
// is not there or does not load, or text that does not decode or combine.
HMODULE TryLoadLibraryFromDir(const std::string& folder, const std::string& fileName);

// Null for a null module, else GetProcAddress's answer.
FARPROC GetProcAddressByName(HMODULE module, const std::string& name);

// One loaded library (or none), unloaded when the holder ends.
using LoadedModule = tnfoundation::win32::ModuleHolder;

// The entry point name of module as a typed function pointer, or null.
template <class Function>
Function* GetEntryPoint(HMODULE module, const std::string& name)
{
    // Through the generic function type: a direct cast between unrelated
    // function types is refused by the compiler's checks.
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddressByName(module, name)));
}

// Results of a guarded call besides the library's own.
constexpr int kLibraryCallNotMade = 1;
constexpr int kLibraryCallThrew = -16;

// The entry point's result, kLibraryCallNotMade when it is null (nothing is
// called) or kLibraryCallThrew when the call raised a C++ exception, which
// goes no further. Structured exceptions are not caught: the compiler has no
// means to.
template <class Function, class... Arguments>
int GuardedLibraryCall(Function* entry, Arguments... arguments) noexcept
{
    if (!entry)
        return kLibraryCallNotMade;
    try {
        return entry(arguments...);
    } catch (...) {
        return kLibraryCallThrew;
    }
}
