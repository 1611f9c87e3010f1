#pragma once

#include <windows.h>

#include <dbghelp.h>

#include <cstdint>

namespace tnfoundation {
namespace util {

// Optional debug-help entry points that could name the frames of a back
// trace. Nothing in the library sets them; every use runs under the monitor
// of the record, since the debug-help functions are not safe for concurrent use.
struct SymbolServices {
    using UnDecorateSymbolNameFunction = DWORD(WINAPI*)(PCSTR name, PSTR buffer, DWORD size, DWORD flags);
    using SymFromAddrFunction = BOOL(WINAPI*)(HANDLE process, DWORD64 address, PDWORD64 displacement,
                                              PSYMBOL_INFO symbol);
    using SymGetLineFromAddr64Function = BOOL(WINAPI*)(HANDLE process, DWORD64 address, PDWORD displacement,
                                                       PIMAGEHLP_LINE64 line);

    UnDecorateSymbolNameFunction unDecorateSymbolName;
    SymFromAddrFunction symFromAddr;
    SymGetLineFromAddr64Function symGetLineFromAddr64;

    // Each answers 0 when its entry point is not set or the look-up failed.
    static int32_t FromAddress(uint64_t address, uint64_t* displacement, SYMBOL_INFO* symbol);
    static int32_t LineFromAddress(uint64_t address, uint32_t* displacement, IMAGEHLP_LINE64* line);
    static uint32_t Undecorate(const char* name, char* buffer, uint32_t size, uint32_t flags);
};

// The process's record, zero at load.
extern SymbolServices gSymbolServices;

} // namespace util
} // namespace tnfoundation
