// Loads a library as the library's own loader does, in a process of its own,
// and writes the file it came from to its standard output in UTF-16 (nothing
// when none loaded). Wine keeps the image of a library whose import failed
// mapped until the process ends: a test that must remove the folder such a
// library lies in loads it here.
//
//   load_probe.exe <configured folder> <file name> [<folder on the search order>]
#include <windows.h>

#include <string>

#include "catalogue/LibraryLoading.h"

namespace {

std::string UTF8(const wchar_t* text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size > 0 ? size : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &utf8[0], size, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);
    return utf8;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return 2;
    if (argc > 3 && !::SetDllDirectoryW(argv[3]))
        return 3;
    const LoadedModule module(LoadLibraryFromDir(UTF8(argv[1]), UTF8(argv[2])));
    wchar_t path[MAX_PATH * 4];
    const DWORD length = module.Get() ? ::GetModuleFileNameW(module.Get(), path, MAX_PATH * 4) : 0;
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), path, length * sizeof(wchar_t), &written, nullptr);
    return written == length * sizeof(wchar_t) ? 0 : 4;
}
