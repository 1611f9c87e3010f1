#include "catalogue/LibraryLoading.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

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

void FreeLibraryIfLoaded(HMODULE module)
{
    if (module)
        ::FreeLibrary(module);
}

namespace {

// UTF-8 text converted with the given flags of the system's converter.
// Empty when there is nothing to convert or the conversion fails.
std::wstring ConvertUTF8(const std::string& text, DWORD flags)
{
    // The system counts in signed 32 bits: a longer text cannot be converted
    // whole, and a wrapped count would convert some other part of it.
    if (text.empty() || text.size() > static_cast<size_t>(INT_MAX))
        return std::wstring();
    // A byte gives at most one UTF-16 unit: one call into a buffer of the
    // text's size does.
    const int size = static_cast<int>(text.size());
    std::wstring converted(text.size(), L'\0');
    const int n = ::MultiByteToWideChar(CP_UTF8, flags, text.data(), size, &converted[0], size);
    if (n < 1)
        return std::wstring();
    converted.resize(static_cast<size_t>(n));
    return converted;
}

}  // namespace

std::wstring UTF8ToWide(const std::string& text)
{
    return ConvertUTF8(text, 0);
}

std::wstring StrictUTF8ToWide(const std::string& text)
{
    return ConvertUTF8(text, MB_ERR_INVALID_CHARS);
}

std::string WideToUTF8(const wchar_t* text, size_t count)
{
    // Written here rather than by the system's converter: a products list of
    // a thousand products is converted at every change, and the system's
    // form needs a zeroed buffer of three bytes a unit first. The room kept
    // is always at least a byte for each unit left, so an ASCII unit is
    // written without a test; a wider unit first makes sure of its own four
    // bytes beside that, growing the text by twice what is left.
    std::string converted(count, '\0');
    char* out = &converted[0];
    char* end = out + count;
    const auto room = [&](size_t unitsLeft) {
        if (static_cast<size_t>(end - out) >= unitsLeft + 3)
            return;
        const size_t written = static_cast<size_t>(out - converted.data());
        converted.resize(written + 2 * unitsLeft + 4);
        out = &converted[0] + written;
        end = &converted[0] + converted.size();
    };
    for (size_t i = 0; i < count; ++i) {
        // Four ASCII units at a time while they last: most of a list is markup.
        for (uint64_t four; i + 4 <= count; i += 4, out += 4) {
            std::memcpy(&four, text + i, sizeof four);
            if (four & 0xFF80FF80FF80FF80ull)
                break;
            out[0] = static_cast<char>(four);
            out[1] = static_cast<char>(four >> 16);
            out[2] = static_cast<char>(four >> 32);
            out[3] = static_cast<char>(four >> 48);
        }
        if (i == count)
            break;
        uint32_t unit = static_cast<uint16_t>(text[i]);
        if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
            continue;
        }
        room(count - i);
        if (unit < 0x800) {
            *out++ = static_cast<char>(0xC0 | unit >> 6);
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            const uint32_t next = i + 1 < count ? static_cast<uint16_t>(text[i + 1]) : 0;
            if (unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
                const uint32_t point = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
                *out++ = static_cast<char>(0xF0 | point >> 18);
                *out++ = static_cast<char>(0x80 | (point >> 12 & 0x3F));
                *out++ = static_cast<char>(0x80 | (point >> 6 & 0x3F));
                *out++ = static_cast<char>(0x80 | (point & 0x3F));
                ++i;
                continue;
            }
            unit = 0xFFFD;  // an unpaired surrogate
        }
        *out++ = static_cast<char>(0xE0 | unit >> 12);
        *out++ = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (unit & 0x3F));
    }
    converted.resize(static_cast<size_t>(out - converted.data()));
    return converted;
}
