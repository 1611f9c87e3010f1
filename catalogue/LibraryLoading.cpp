#include "catalogue/LibraryLoading.h"

#include "foundation/base/AutoReleasePoolScope.h"
#include "foundation/data/ITNString.h"
#include "foundation/io/File.h"
#include "foundation/io/Path.h"

using tnfoundation::data::ITNString;

HMODULE LoadLibraryFromDir(const std::string& folder, const std::string& fileName)
{
    if (HMODULE module = TryLoadLibraryFromDir(folder, fileName))
        return module;
    return ::LoadLibraryA(fileName.c_str());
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
