// The program that the benchmark looks up and launches. Given a name, it sets
// the event "<name>-ready" and runs until "<name>-exit" is set, for an hour at
// most; without one it ends at once, as a launched copy should.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 0;
    const std::wstring name = argv[1];
    const HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, (name + L"-ready").c_str());
    const HANDLE exit = ::OpenEventW(SYNCHRONIZE, FALSE, (name + L"-exit").c_str());
    int result = 1;
    if (ready && exit && ::SetEvent(ready))
        result = ::WaitForSingleObject(exit, 3600000) == WAIT_OBJECT_0 ? 0 : 2;
    if (ready)
        ::CloseHandle(ready);
    if (exit)
        ::CloseHandle(exit);
    return result;
}
