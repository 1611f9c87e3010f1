#pragma once

#include <windows.h>

#include <string>

namespace tnfoundation {
namespace testing {

// The folder of the module's file (of the program for null), with its
// trailing backslash. Header-only, so that stand-in libraries, which link
// none of the test helpers, use it too.
inline std::wstring ModuleFolder(HMODULE module)
{
    std::wstring path(MAX_PATH, L'\0');
    DWORD length;
    while ((length = ::GetModuleFileNameW(module, &path[0], static_cast<DWORD>(path.size()))) >= path.size())
        path.resize(path.size() * 2);
    path.resize(length);
    return path.substr(0, path.rfind(L'\\') + 1);
}

} // namespace testing
} // namespace tnfoundation
