#include "catalogue/LibraryLoading.h"

#include <algorithm>
#include <vector>

#include "catalogue/TextConversions.h"
#include "foundation/base/AutoReleasePoolScope.h"
#include "foundation/data/ITNString.h"
#include "foundation/io/File.h"
#include "foundation/io/Path.h"

using tnfoundation::data::ITNString;

namespace {

// Whether a folder names one place whatever the current folder and drive
// are: "X:\\..." or a network path; "dir", "." and "\\dir" depend on them.
bool IsAbsoluteFolder(const std::wstring& folder)
{
    const auto separator = [](wchar_t unit) { return unit == L'\\' || unit == L'/'; };
    const auto letter = [](wchar_t unit) { return (unit >= L'A' && unit <= L'Z') || (unit >= L'a' && unit <= L'z'); };
    if (folder.size() >= 2 && separator(folder[0]) && separator(folder[1]))
        return true;
    return folder.size() >= 3 && letter(folder[0]) && folder[1] == L':' && separator(folder[2]);
}

// The folders of PATH, in order; none when it is not set.
std::vector<std::wstring> PathFolders()
{
    std::wstring path(::GetEnvironmentVariableW(L"PATH", nullptr, 0), L'\0');
    if (path.empty())
        return {};
    const DWORD length = ::GetEnvironmentVariableW(L"PATH", &path[0], static_cast<DWORD>(path.size()));
    // More than the buffer when another thread lengthened PATH in between:
    // nothing is read then.
    path.resize(length < path.size() ? length : 0);
    std::vector<std::wstring> folders;
    for (size_t start = 0; start < path.size();) {
        const size_t end = std::min(path.find(L';', start), path.size());
        folders.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

// The bare name through the system's search order less the current folder,
// which is outside input (a document's or a download's folder) and the
// classic place to plant a library: first the application's folder, the
// system folders and those the host added (SetDllDirectory,
// AddDllDirectory), then each absolute folder of PATH by full path.
HMODULE LoadLibraryFromSearchOrder(const std::string& fileName)
{
    try {
        if (HMODULE module = ::LoadLibraryExW(UTF8ToWide(fileName).c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS))
            return module;
        for (const std::wstring& folder : PathFolders()) {
            if (!IsAbsoluteFolder(folder))
                continue;
            if (HMODULE module = TryLoadLibraryFromDir(WideToUTF8(folder.data(), folder.size()), fileName))
                return module;
        }
    } catch (...) {
        // No memory for the texts: nothing loaded.
    }
    return nullptr;
}

}  // namespace

HMODULE LoadLibraryFromDir(const std::string& folder, const std::string& fileName)
{
    if (HMODULE module = TryLoadLibraryFromDir(folder, fileName))
        return module;
    return LoadLibraryFromSearchOrder(fileName);
}

HMODULE TryLoadLibraryFromDir(const std::string& folder, const std::string& fileName)
{
    if (folder.empty())
        return nullptr;
    try {
        tnfoundation::base::AutoReleasePoolScope pool;
        ITNString* path = tnfoundation::io::Path::Combine(ITNString::FromUTF8(folder.c_str()),
                                                          ITNString::FromUTF8(fileName.c_str()));
        if (!tnfoundation::io::File::Exists(path))
            return nullptr;
        // By its UTF-16 path, since 8-bit text reaches the system in the ANSI
        // code page and a folder outside ASCII would not be found; absolute,
        // with the altered search order, so that a library that imports a DLL
        // beside it finds it there.
        ITNString* absolute = tnfoundation::io::Path::FullPath(path);
        return ::LoadLibraryExW(absolute->UTF16CString(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    } catch (...) {
        return nullptr;
    }
}

FARPROC GetProcAddressByName(HMODULE module, const std::string& name)
{
    if (!module)
        return nullptr;
    return ::GetProcAddress(module, name.c_str());
}
