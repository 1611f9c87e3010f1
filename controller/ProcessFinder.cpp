#include "controller/ProcessFinder.h"

#include <windows.h>
#include <tlhelp32.h>

#include <stdexcept>

#include "catalogue/TextConversions.h"
#include "foundation/win32/KernelHandleHolder.h"

namespace sorvic {
namespace tarnel {
namespace impl {

namespace {

using tnfoundation::win32::KernelHandleHolder;

// The id of the first process of a fresh snapshot for which match is true;
// 0 when none is, or when there is no snapshot.
template <class Match>
uint32_t FirstProcess(Match match)
{
    const KernelHandleHolder snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return 0;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry)) {
        if (match(entry))
            return entry.th32ProcessID;
    }
    return 0;
}

wchar_t FoldASCII(wchar_t unit)
{
    return unit >= L'A' && unit <= L'Z' ? static_cast<wchar_t>(unit - L'A' + L'a') : unit;
}

// Whether the NUL-terminated other is text but for the case of A to Z;
// every other unit compares exactly.
bool EqualIgnoringASCIICase(const std::wstring& text, const wchar_t* other)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (other[i] == L'\0' || FoldASCII(text[i]) != FoldASCII(other[i]))
            return false;
    }
    return other[text.size()] == L'\0';
}

}  // namespace

ProcessFinder::ProcessFinder() noexcept = default;

uint32_t ProcessFinder::FindProcessIdByName(const std::string& name)
{
    return FindProcessId(name, false);
}

uint32_t ProcessFinder::FindProcessIdByPath(const std::string& path)
{
    return FindProcessId(path, true);
}

bool ProcessFinder::GetProcessImagePath(wchar_t* buffer, uint32_t capacity, uint32_t processId) noexcept
{
    // Limited information is all the query needs, and the one right that the
    // system grants for elevated, protected and other users' processes.
    const KernelHandleHolder process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return false;
    DWORD size = capacity;
    return ::QueryFullProcessImageNameW(process.Get(), 0, buffer, &size) != FALSE;
}

uint32_t ProcessFinder::FindProcessId(const std::string& text, bool byPath)
{
    if (text.empty())
        return 0;
    const std::wstring wide = StrictUTF8ToWide(text);
    if (wide.empty())
        throw std::invalid_argument("text is not well-formed UTF-8");
    if (!byPath)
        return FirstProcess([&wide](const PROCESSENTRY32W& entry) { return wide == entry.szExeFile; });
    return FirstProcess([&wide](const PROCESSENTRY32W& entry) {
        wchar_t image[MAX_PATH];
        return GetProcessImagePath(image, MAX_PATH, entry.th32ProcessID) && EqualIgnoringASCIICase(wide, image);
    });
}

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
