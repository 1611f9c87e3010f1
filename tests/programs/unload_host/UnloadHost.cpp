// A host that does not link TarnelControl.dll but loads it, takes the
// instance through the decorated name of GetInstance, and unloads the
// library:
//
//   unload_host <library path> at-once|after-lookup|released
//
// at-once unloads right after GetInstance, while the library's worker is
// still connecting, and after-lookup once a lookup has let the worker
// settle: both with the instance alive, which the host rules forbid and which
// must still not end the process; the host then waits, so that a worker left
// on unmapped code would crash it meanwhile. released gives the instance
// back first: its worker has ended when ReleaseInstance returns, so nothing
// holds the library any more and it must be gone as FreeLibrary returns.
// Exit code 0 when all went so, 1 when not.
#include <TarnelControl.h>

#include <windows.h>

#include <cstdio>
#include <string>

using sorvic::tarnel::api5::ITarnelController;

namespace {

using GetInstanceFunction = TarnelControlErrorCode(ITarnelController**);
using ReleaseInstanceFunction = void();
const char kGetInstanceName[] = "_ZN6sorvic6tarnel4api517ITarnelController11GetInstanceEPPS2_";
const char kReleaseInstanceName[] = "_ZN6sorvic6tarnel4api517ITarnelController15ReleaseInstanceEv";

template <class Function>
Function* EntryPoint(HMODULE library, const char* name)
{
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(::GetProcAddress(library, name)));
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 1;
    const std::wstring mode = argv[2];
    const HMODULE library = ::LoadLibraryW(argv[1]);
    if (!library) {
        std::printf("LoadLibraryW failed with %lu\n", ::GetLastError());
        return 1;
    }
    auto* getInstance = EntryPoint<GetInstanceFunction>(library, kGetInstanceName);
    auto* releaseInstance = EntryPoint<ReleaseInstanceFunction>(library, kReleaseInstanceName);
    ITarnelController* controller = nullptr;
    if (!getInstance || !releaseInstance || getInstance(&controller) != TarnelControlSuccess || !controller) {
        std::printf("no instance through %s\n", kGetInstanceName);
        return 1;
    }
    if (mode != L"at-once" && !controller->IsAppRunningByName("unload_host.exe")) {
        std::printf("IsAppRunningByName(\"unload_host.exe\") -> false\n");
        return 1;
    }
    if (mode == L"released")
        releaseInstance();
    ::FreeLibrary(library);
    if (mode == L"released") {
        HMODULE loaded = nullptr;
        if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, argv[1], &loaded)) {
            std::printf("the library was still loaded as FreeLibrary returned\n");
            return 1;
        }
        return 0;
    }
    ::Sleep(500);
    return 0;
}
