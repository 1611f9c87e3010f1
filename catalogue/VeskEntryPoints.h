// The entry points of the family's platform-services library "sorvic_vesk.dll"
// as the callers use them. Types only: the library's test stand-in declares
// its exports with them too, so caller and library cannot drift apart. Every
// function answers 0 for success; x64 has one calling convention.
#pragma once

#include <cstdint>

// An open database session; 0 is none.
typedef intptr_t ZrkSessionHandle;
// NUL-terminated 8-bit texts, ending with a null entry; owned by the session.
typedef const char* const* ZrkTextList;

typedef int ZrkOpenSessionNoCreateFunction(ZrkSessionHandle* session, bool flag);
typedef int ZrkCloseSessionFunction(ZrkSessionHandle session);
typedef int ZrkGetDomainDataSubdomainsFunction(ZrkSessionHandle session, int scope, ZrkTextList* subdomains);
typedef int ZrkGetDomainDataKeysFunction(ZrkSessionHandle session, int scope, const char* domain, ZrkTextList* keys);
typedef int ZrkGetDomainDataFunction(ZrkSessionHandle session, int scope, const char* domain, const char* key,
                                     const char** value);
// The configuration database's last-modified time.
typedef int ZrkGetLastModTimeFunction(uint32_t* time);
// size holds the buffer's size in bytes on entry.
typedef int ZltGetAppLaunchPathFunction(const char* subdomain, char* buffer, uint32_t* size);
// The product database's last-modified time.
typedef int ZltGetLastModTimeFunction(uint32_t* time);
