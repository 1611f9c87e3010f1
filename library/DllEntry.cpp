#include <windows.h>

// The library keeps no start-up logic of its own: static objects are built by
// the run-time before this entry runs, and per-thread clean-up happens in the
// foundation's thread-detach callback.
BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
