#include "catalogue/LibraryLoading.h"

#include <climits>

#include "foundation/base/AutoReleasePoolScope.h"
#include "foundation/data/ITNString.h"
#include "foundation/io/File.h"
#include "foundation/io/Path.h"

using tnfoundation::data::ITNString;

namespace {

// MultiByteToWideChar's conversion of the whole text with the flags.
std::wstring ConvertUTF8(const std::string& text, DWORD flags)
{
    // The system counts in signed 32 bits: a longer text cannot be converted
    // whole, and a wrapped count would convert some other part of it.
    if (text.empty() || text.size() > static_cast<size_t>(INT_MAX))
        return std::wstring();
    const int byteCount = static_cast<int>(text.size());
    const int n = ::MultiByteToWideChar(CP_UTF8, flags, text.data(), byteCount, nullptr, 0);
    if (n < 1)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    if (::MultiByteToWideChar(CP_UTF8, flags, text.data(), byteCount, &wide[0], n) < 1)
        return std::wstring();
    return wide;
}

} // namespace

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

void FreeLibraryIfLoaded(HMODULE module)
{
    if (module)
        ::FreeLibrary(module);
}

std::wstring UTF8ToWide(const std::string& text)
{
    return ConvertUTF8(text, 0);
}

std::wstring StrictUTF8ToWide(const std::string& text)
{
    return ConvertUTF8(text, MB_ERR_INVALID_CHARS);
}
