/*
 * Forwards symbol look-ups to debug-help functions held in one process-wide record. Each method
 * enters the record's monitor, gives 0 if its pointer is null, and otherwise makes the call before
 * the monitor is left.
 */
#include "foundation/util/SymbolServices.h"

#include "foundation/thread/TNSynchronized.h"

namespace tnfoundation {
namespace util {

SymbolServices gSymbolServices;

int32_t SymbolServices::FromAddress(uint64_t address, uint64_t* displacement, SYMBOL_INFO* symbol)
{
    thread::TNSynchronized lock(&gSymbolServices);
    if (gSymbolServices.symFromAddr == nullptr)
        return 0;
    return gSymbolServices.symFromAddr(::GetCurrentProcess(), address, displacement, symbol);
}

int32_t SymbolServices::LineFromAddress(uint64_t address, uint32_t* displacement, IMAGEHLP_LINE64* line)
{
    thread::TNSynchronized lock(&gSymbolServices);
    if (gSymbolServices.symGetLineFromAddr64 == nullptr)
        return 0;
    // A separate DWORD, since DWORD and uint32_t are different types behind a pointer; it also
    // lets a caller pass a null displacement. With no entry point set, *displacement stays
    // untouched.
    DWORD lineDisplacement = 0;
    const BOOL found = gSymbolServices.symGetLineFromAddr64(::GetCurrentProcess(), address, &lineDisplacement, line);
    if (displacement != nullptr)
        *displacement = lineDisplacement;
    return found;
}

uint32_t SymbolServices::Undecorate(const char* name, char* buffer, uint32_t size, uint32_t flags)
{
    thread::TNSynchronized lock(&gSymbolServices);
    if (gSymbolServices.unDecorateSymbolName == nullptr)
        return 0;
    return gSymbolServices.unDecorateSymbolName(name, buffer, size, flags);
}

} // namespace util
} // namespace tnfoundation
