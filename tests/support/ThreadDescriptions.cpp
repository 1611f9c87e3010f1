#include "support/ThreadDescriptions.h"

#include "support/HandleCount.h"

namespace tnfoundation {
namespace testing {

std::wstring ThreadDescription(HANDLE thread)
{
    // Looked up by name: the headers of the tool chain do not declare it.
    using GetThreadDescriptionFunction = HRESULT WINAPI(HANDLE, wchar_t**);
    const auto get = reinterpret_cast<GetThreadDescriptionFunction*>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
    wchar_t* description = nullptr;
    if (!get || FAILED(get(thread, &description)))
        return std::wstring();
    std::wstring text(description);
    ::LocalFree(description);
    return text;
}

std::vector<std::wstring> ProcessThreadDescriptions()
{
    return ProcessThreadDescriptions(::GetCurrentProcessId());
}

std::vector<std::wstring> ProcessThreadDescriptions(uint32_t processId)
{
    std::vector<std::wstring> descriptions;
    for (const uint32_t id : ProcessThreadIds(processId)) {
        const HANDLE thread = ::OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, id);
        if (!thread)
            continue;  // ended since the list was taken
        descriptions.push_back(ThreadDescription(thread));
        ::CloseHandle(thread);
    }
    return descriptions;
}

} // namespace testing
} // namespace tnfoundation
