/*
 * Builds the texts and paths of a sample catalogue and makes, writes and removes its folders and
 * files through Win32. The text builders join strings and touch no file, so a caller hands their
 * result to WriteTextFile. MakeFolders must have made the folder by then, because CreateFileW
 * creates a file but no folder. Nothing is kept between calls, and paths are wide strings while
 * file contents are bytes.
 */
#include "HostCatalogue.h"

#include <windows.h>
#include <shellapi.h>

namespace host {

std::string ToUTF8(const std::wstring& text)
{
    // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered here.
    if (text.empty())
        return std::string();
    // The first call only measures. With an explicit length instead of -1, neither the size nor
    // the output includes a terminating NUL.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], size, nullptr, nullptr);
    return bytes;
}

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring text(path, length);
    // "C:\demo\host.exe" gives "C:\demo\". Without a backslash rfind returns npos, npos + 1 wraps
    // to 0, and the result is empty.
    return text.substr(0, text.rfind(L'\\') + 1);
}

bool WriteTextFile(const std::wstring& path, const std::string& text)
{
    // Readers that keep the file open, as a library may, go on reading it.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // A short write counts as a failure too; the handle is closed in either case.
    const bool ok = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size();
    ::CloseHandle(file);
    return ok;
}

bool MakeFolders(const std::wstring& path)
{
    // The search starts behind the root "C:\". For "C:\a\b" the loop makes "C:\a" and the last
    // call "C:\a\b". Results in the loop are ignored because a parent that already exists also
    // fails there; a parent that is really missing makes the last call fail.
    for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1))
        ::CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    return ::CreateDirectoryW(path.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

void RemoveTree(const std::wstring& path)
{
    std::wstring paths = path;
    paths.push_back(L'\0');  // the shell wants a list ending in two NULs
    SHFILEOPSTRUCTW operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = paths.c_str();
    // No prompt, progress or error window appears, and the result is not passed on.
    operation.fFlags = FOF_NO_UI;
    ::SHFileOperationW(&operation);
}

std::wstring TemporaryPath(const std::wstring& name)
{
    wchar_t temp[MAX_PATH];
    const DWORD length = ::GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its path with a backslash, so the name follows directly.
    return std::wstring(temp, length) + name;
}

std::string SpecifierText(const std::string& name, const std::string& version, const std::string& locale,
                          const std::string& group)
{
    if (name.empty())
        return std::string();
    std::string text = name;
    for (const std::string* part : {&version, &locale, &group}) {
        // Parts are told apart by position, so none may follow a gap: "demoapp", "1.0", "" and "g"
        // give "demoapp-1.0".
        if (part->empty())
            break;
        text += "-" + *part;
    }
    return text;
}

namespace {

// One element of a manifest on a line of its own.
std::string Line(const char* element, const std::string& text)
{
    return "  <" + std::string(element) + ">" + text + "</" + element + ">\r\n";
}

}  // namespace

std::string ManifestText(const ManifestFields& manifest)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                       "<SpecifierManifest Version=\"1.0\">\r\n";
    text += Line("Name", manifest.name) + Line("Version", manifest.version);
    if (!manifest.locale.empty())
        text += Line("Locale", manifest.locale);
    text += Line("Path", manifest.path);
    if (!manifest.group.empty())
        text += Line("Group", manifest.group);
    return text + "</SpecifierManifest>\r\n";
}

std::string ProductsListText(const std::vector<ProductFields>& products)
{
    std::string list = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<ProductsInfo>\n";
    for (const ProductFields& product : products) {
        list += "  <ProductInfo><KVTCode>" + product.code + "</KVTCode><VorlexVersion>" + product.version +
                "</VorlexVersion><IsUWPProduct>" + (product.uwp ? "true" : "false") + "</IsUWPProduct><LaunchString>" +
                product.launchString + "</LaunchString><InstallLanguage>" + product.locale +
                "</InstallLanguage></ProductInfo>\n";
    }
    return list + "</ProductsInfo>\n";
}

}  // namespace host
