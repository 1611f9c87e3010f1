// Run-time loading of the family's libraries: load by configured folder with
// the bare-name fall-back, entry points, unloading, guarded calls that let
// nothing a library throws reach the caller, and the text conversions at the
// libraries' borders. None of these throws, short of running out of memory.
#pragma once

#include <windows.h>

#include <string>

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

void FreeLibraryIfLoaded(HMODULE module);

// One loaded library (or none), unloaded when the holder ends.
class LoadedModule
{
public:
    explicit LoadedModule(HMODULE module) noexcept
        : module_(module)
    {
    }
    ~LoadedModule() { FreeLibraryIfLoaded(module_); }

    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    HMODULE Get() const { return module_; }

private:
    HMODULE module_;
};

// The UTF-16 form of UTF-8 text; undecodable bytes become replacement
// characters, embedded NULs are kept. Empty when the text is empty or does
// not convert.
std::wstring UTF8ToWide(const std::string& text);
// The same, refusing malformed text: empty also when any byte sequence is
// not well-formed UTF-8 (overlong forms, surrogates and code points beyond
// U+10FFFF included).
std::wstring StrictUTF8ToWide(const std::string& text);

// The UTF-8 form of count UTF-16 units; each unpaired surrogate becomes
// U+FFFD, so the result is always well-formed. Empty when count is 0 or the
// text does not convert.
std::string WideToUTF8(const wchar_t* text, size_t count);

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
