#include <type_traits>

#include "catalogue/OKMEntryPoints.h"
#include "tests/standins/okm/Serve.h"

extern "C" __declspec(dllexport) int32_t OKMGetInstalledProductsList(bool flag, wchar_t* buffer, uint32_t* length)
{
    return ServeInstalledProductsList(flag, buffer, length);
}

// The caller's type and the export may not drift apart.
static_assert(std::is_same<decltype(OKMGetInstalledProductsList), OKMGetInstalledProductsListFunction>::value,
              "the entry point differs from the type the system calls it by");
