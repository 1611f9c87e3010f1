// The tiny application the example host launches: it runs until the named
// event given after "--stop" is set, or for 30 seconds at most.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::wcscmp(argv[i], L"--stop") == 0) {
            HANDLE stop = ::OpenEventW(SYNCHRONIZE, FALSE, argv[i + 1]);
            if (stop) {
                ::WaitForSingleObject(stop, 30000);
                ::CloseHandle(stop);
                return 0;
            }
        }
    }
    ::Sleep(30000);
    return 0;
}
