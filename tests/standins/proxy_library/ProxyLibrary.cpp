// A library that runs the WMI worker the way the controller library does, for
// tests of a host that unloads it while a worker lives.
#include "controller/WMIQueryProxy.h"

using sorvic::tarnel::impl::WMIQueryProxy;

extern "C" {

// A new worker, or null when it cannot start.
__declspec(dllexport) void* StartProxy()
{
    try {
        return new WMIQueryProxy;
    } catch (...) {
        return nullptr;
    }
}

__declspec(dllexport) bool WaitProxySettled(void* proxy, unsigned long milliseconds)
{
    return static_cast<WMIQueryProxy*>(proxy)->WaitUntilSettled(milliseconds);
}

__declspec(dllexport) void StopProxy(void* proxy)
{
    delete static_cast<WMIQueryProxy*>(proxy);
}

}
