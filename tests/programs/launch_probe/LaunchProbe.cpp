// Records how it was started, for the launch tests: its process id, command
// line, current folder, start-up flags and show state, one per line in
// UTF-16, into the file that TARNEL_LAUNCH_RECORD names. The file appears
// whole: it is written under another name and renamed.
#include <windows.h>

#include <string>

namespace {

std::wstring Variable(const wchar_t* name)
{
    wchar_t value[MAX_PATH * 2];
    const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    return length < MAX_PATH * 2 ? std::wstring(value, length) : std::wstring();
}

std::wstring CurrentFolder()
{
    wchar_t folder[MAX_PATH * 2];
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH * 2, folder);
    return length < MAX_PATH * 2 ? std::wstring(folder, length) : std::wstring();
}

bool WriteWhole(const std::wstring& path, const std::wstring& text)
{
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    const bool complete = ::WriteFile(file, text.data(), size, &written, nullptr) && written == size;
    return ::CloseHandle(file) && complete;
}

} // namespace

int wmain()
{
    const std::wstring recordPath = Variable(L"TARNEL_LAUNCH_RECORD");
    if (recordPath.empty())
        return 2;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    ::GetStartupInfoW(&startup);
    const std::wstring record = std::to_wstring(::GetCurrentProcessId()) + L"\n" + ::GetCommandLineW() + L"\n" +
                                CurrentFolder() + L"\n" + std::to_wstring(startup.dwFlags) + L"\n" +
                                std::to_wstring(startup.wShowWindow) + L"\n";
    const std::wstring partial = recordPath + L".partial";
    if (!WriteWhole(partial, record) || !::MoveFileExW(partial.c_str(), recordPath.c_str(), MOVEFILE_REPLACE_EXISTING))
        return 1;
    return 0;
}
