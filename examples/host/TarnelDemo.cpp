// The example host: lays out a small catalogue in a temporary folder (one
// specifier manifest in the common and one in the per-user folder, and an
// installed-products list served by the installer library), configures the
// library, calls every operation once with a line per answer, launches and
// finds a tiny application, and cleans up. Exits 0 when every answer was the
// expected one.
#include <TarnelControl.h>

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using sorvic::tarnel::api5::IConfigAttribute;
using sorvic::tarnel::api5::ITarnelController;

namespace {

std::string ToUTF8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], size, nullptr, nullptr);
    return bytes;
}

// The folder of this program, with a trailing backslash.
std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring text(path, length);
    return text.substr(0, text.rfind(L'\\') + 1);
}

bool WriteTextFile(const std::wstring& path, const std::string& text)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size();
    ::CloseHandle(file);
    return ok;
}

// Creates the folder and every missing folder above it.
bool MakeFolders(const std::wstring& path)
{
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
    operation.fFlags = FOF_NO_UI;
    ::SHFileOperationW(&operation);
}

std::string Manifest(const std::string& name, const std::string& version, const std::string& locale,
                     const std::string& path)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
           "<SpecifierManifest Version=\"1.0\">\r\n"
           "  <Name>" + name + "</Name>\r\n"
           "  <Version>" + version + "</Version>\r\n"
           "  <Locale>" + locale + "</Locale>\r\n"
           "  <Path>" + path + "</Path>\r\n"
           "</SpecifierManifest>\r\n";
}

// The installed-products list as the installer library hands it out.
std::string ProductsList(const std::string& launchString)
{
    return "<ProductsInfo>\r\n"
           "  <ProductInfo>\r\n"
           "    <KVTCode>DMO</KVTCode>\r\n"
           "    <VorlexVersion>1.0</VorlexVersion>\r\n"
           "    <InstallLanguage>en_US</InstallLanguage>\r\n"
           "    <IsUWPProduct>false</IsUWPProduct>\r\n"
           "    <LaunchString>" + launchString + "</LaunchString>\r\n"
           "  </ProductInfo>\r\n"
           "</ProductsInfo>\r\n";
}

// One aligned line per call; counts the answers that were not the expected ones.
class Report
{
public:
    void Line(const std::string& call, const std::string& answer, bool expected)
    {
        std::printf("%-52s -> %s%s\n", call.c_str(), answer.c_str(), expected ? "" : "   (unexpected)");
        if (!expected)
            ++failures_;
    }
    void Bool(const std::string& call, bool answer, bool expected) { Line(call, answer ? "true" : "false", answer == expected); }
    void Code(const std::string& call, TarnelControlErrorCode code, TarnelControlErrorCode expected)
    {
        Line(call, std::to_string(code), code == expected);
    }
    int Failures() const { return failures_; }

private:
    int failures_ = 0;
};

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string Joined(char** list, size_t count)
{
    std::string text = "[";
    for (size_t i = 0; i < count; ++i)
        text += (i ? ", " : "") + Quoted(list[i]);
    return text + "]";
}

// Asks until the answer is wanted or the time is up; the last answer.
template <class Ask>
bool AnswerWithin(DWORD milliseconds, bool wanted, Ask ask)
{
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    bool answer = ask();
    while (answer != wanted && ::GetTickCount64() < end) {
        ::Sleep(50);
        answer = ask();
    }
    return answer;
}

int RunDemo(const std::wstring& catalogue)
{
    Report report;
    const std::wstring programs = ProgramFolder();
    const std::string appPath = ToUTF8(programs + L"demo_app.exe");
    const std::wstring stopName = L"TarnelDemoStop-" + std::to_wstring(::GetCurrentProcessId());
    HANDLE stop = ::CreateEventW(nullptr, TRUE, FALSE, stopName.c_str());
    const std::string launchArguments = "--stop " + ToUTF8(stopName);

    // The catalogue: manifests in both specifiers folders, the installer
    // library and its list in a folder of their own.
    const std::wstring common = catalogue + L"\\common";
    const std::wstring user = catalogue + L"\\user";
    const std::wstring installer = catalogue + L"\\installer";
    const std::wstring specifiers = L"\\Sorvic\\Tarnel\\specifiers";
    bool laidOut = MakeFolders(common + specifiers) && MakeFolders(user + specifiers) && MakeFolders(installer) &&
                   WriteTextFile(common + specifiers + L"\\demoapp.xml", Manifest("demoapp", "1.0", "en_US", appPath)) &&
                   WriteTextFile(user + specifiers + L"\\demotool.xml", Manifest("demotool", "2.1", "", appPath)) &&
                   WriteTextFile(installer + L"\\products.xml", ProductsList(appPath)) &&
                   ::CopyFileW((programs + L"..\\standins\\OKM.dll").c_str(), (installer + L"\\OKM.dll").c_str(), FALSE);
    report.Bool("lay out the sample catalogue", laidOut, true);
    _wputenv_s(L"CommonProgramFiles(x86)", common.c_str());
    _wputenv_s(L"APPDATA", user.c_str());

    char* first = nullptr;
    char* second = nullptr;
    report.Code("GetConfig(&first, &second)", ITarnelController::GetConfig(&first, &second), TarnelControlSuccess);
    report.Code("SetConfig(\"key\", \"value\")", ITarnelController::SetConfig("key", "value"), TarnelControlSuccess);
    const std::string installerFolder = ToUTF8(installer);
    const char* pairs[] = {IConfigAttribute::OKM_LIB_DIR, installerFolder.c_str(), nullptr};
    report.Code("SetConfigEx({OKM_LIB_DIR, <installer folder>})", ITarnelController::SetConfigEx(pairs),
                TarnelControlSuccess);

    ITarnelController* controller = nullptr;
    report.Code("GetInstance(&controller)", ITarnelController::GetInstance(&controller), TarnelControlSuccess);
    if (!controller)
        return report.Failures();

    // From the manifests.
    report.Bool("IsAppInstalled(\"demoapp-1.0\")", controller->IsAppInstalled("demoapp-1.0"), true);
    char* path = nullptr;
    bool found = controller->GetAppPath("demoapp", &path);
    report.Line("GetAppPath(\"demoapp\")", found ? Quoted(path) : "false", found && appPath == path);
    controller->ReleaseAppPath(path);
    report.Line("ReleaseAppPath(path)", "done", true);
    char** list = nullptr;
    size_t count = 0;
    found = controller->GetTargetSpecifiers(&list, &count);
    const std::string specifierList = found ? Joined(list, count) : "false";
    report.Line("GetTargetSpecifiers()", specifierList, specifierList == "[\"demoapp-1.0-en_US\", \"demotool-2.1\"]");
    controller->ReleaseTargetSpecifiers(list, count);
    report.Line("ReleaseTargetSpecifiers(list, count)", "done", true);
    report.Bool("IsAppRunning(\"demoapp-1.0\") before the launch", controller->IsAppRunning("demoapp-1.0"), false);
    report.Bool("LaunchApp(\"demoapp-1.0\", minimised, \"--stop ...\")",
                controller->LaunchApp("demoapp-1.0", false, launchArguments.c_str()), true);
    report.Bool("IsAppRunningByName(\"demo_app.exe\")",
                AnswerWithin(5000, true, [&] { return controller->IsAppRunningByName("demo_app.exe"); }), true);
    report.Bool("IsAppRunning(\"demoapp-1.0\")", controller->IsAppRunning("demoapp-1.0"), true);
    const uint32_t processId = controller->GetProcessId("demoapp-1.0");
    report.Line("GetProcessId(\"demoapp-1.0\")", std::to_string(processId), processId != 0);

    // From the installed-products list.
    report.Bool("IsAppInstalledEX(\"DMO-1.0\")", controller->IsAppInstalledEX("DMO-1.0"), true);
    found = controller->GetAppPathEx("DMO", &path);
    report.Line("GetAppPathEx(\"DMO\")", found ? Quoted(path) : "false", found && appPath == path);
    controller->ReleaseAppPathEx(path);
    report.Line("ReleaseAppPathEx(path)", "done", true);
    found = controller->GetTargetSpecifiersEx(&list, &count);
    const std::string productList = found ? Joined(list, count) : "false";
    report.Line("GetTargetSpecifiersEx()", productList, productList == "[\"DMO-1.0-en_US\"]");
    controller->ReleaseTargetSpecifiersEx(list, count);
    report.Line("ReleaseTargetSpecifiersEx(list, count)", "done", true);
    report.Bool("LaunchAppEx(\"DMO\", shown, \"--stop ...\")",
                controller->LaunchAppEx("DMO", true, launchArguments.c_str()), true);
    report.Bool("IsAppRunningEx(\"DMO\")", controller->IsAppRunningEx("DMO"), true);
    const uint32_t productProcessId = controller->GetProcessIdEx("DMO");
    report.Line("GetProcessIdEx(\"DMO\")", std::to_string(productProcessId), productProcessId != 0);

    // Both instances of the application end.
    if (stop)
        ::SetEvent(stop);
    report.Bool("IsAppRunning(\"demoapp-1.0\") after it ended",
                AnswerWithin(10000, false, [&] { return controller->IsAppRunningByName("demo_app.exe"); }) ||
                    controller->IsAppRunning("demoapp-1.0"),
                false);

    ITarnelController::ReleaseInstance();
    report.Line("ReleaseInstance()", "done", true);
    if (stop)
        ::CloseHandle(stop);
    return report.Failures();
}

}  // namespace

int main()
{
    wchar_t temp[MAX_PATH];
    const DWORD length = ::GetTempPathW(MAX_PATH, temp);
    const std::wstring catalogue =
        std::wstring(temp, length) + L"tarnel_demo-" + std::to_wstring(::GetCurrentProcessId());
    const int failures = RunDemo(catalogue);
    RemoveTree(catalogue);
    std::printf("%s\n", failures == 0 ? "every answer as expected" : "some answers were not the expected ones");
    return failures == 0 ? 0 : 1;
}
