// The example host: lays out a small catalogue in a temporary folder (one
// specifier manifest in the common and one in the per-user folder, and an
// installed-products list served by the installer library), configures the
// library, calls every operation once with a line per answer, launches and
// finds a tiny application, and cleans up. Exits 0 when every answer was the
// expected one.
#include <TarnelControl.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HostCatalogue.h"

using sorvic::tarnel::api5::IConfigAttribute;
using sorvic::tarnel::api5::ITarnelController;
using host::MakeFolders;
using host::ToUTF8;
using host::WriteTextFile;

namespace {

// A code by its name in the header.
std::string CodeName(TarnelControlErrorCode code)
{
    // A code without a case here is printed as its number.
    switch (code) {
    case TarnelControlSuccess:
        return "TarnelControlSuccess";
    case TarnelControlAlreadyConfigured:
        return "TarnelControlAlreadyConfigured";
    case TarnelControlInvalidArgument:
        return "TarnelControlInvalidArgument";
    case TarnelControlInternalError:
        return "TarnelControlInternalError";
    }
    return std::to_string(code);
}

// One aligned line per call; counts the answers that were not the expected ones.
class Report
{
public:
    // The call is padded to 52 columns but not cut when longer. The failures counted here decide
    // the exit code of the program.
    void Line(const std::string& call, const std::string& answer, bool expected)
    {
        std::printf("%-52s -> %s%s\n", call.c_str(), answer.c_str(), expected ? "" : "   (unexpected)");
        if (!expected)
            ++failures_;
    }
    void Bool(const std::string& call, bool answer, bool expected) { Line(call, answer ? "true" : "false", answer == expected); }
    void Code(const std::string& call, TarnelControlErrorCode code, TarnelControlErrorCode expected)
    {
        Line(call, CodeName(code), code == expected);
    }
    int Failures() const { return failures_; }

private:
    int failures_ = 0;
};

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// RunDemo compares this text with a literal, so order, quotes and the ", " separator all matter.
// Two entries a and b give ["a", "b"], and a count of 0 gives [].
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
    // The question is asked at least once, even with 0 milliseconds, and then about every 50 ms. A
    // wait can run past the end by one sleep and one call of ask.
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    bool answer = ask();
    while (answer != wanted && ::GetTickCount64() < end) {
        ::Sleep(50);
        answer = ask();
    }
    return answer;
}

// Runs the calls in the order they depend on: catalogue and environment first, then configuration,
// instance, queries, launches and release. Returns the number of unexpected answers, and leaves
// removing the catalogue to main.
int RunDemo(const std::wstring& catalogue)
{
    Report report;
    const std::wstring programs = host::ProgramFolder();
    // Both manifests and the product name this same executable, so every returned path can be
    // compared with it.
    const std::string appPath = ToUTF8(programs + L"demo_app.exe");
    // The process id keeps the events of two demos running side by side apart.
    const std::wstring stopName = L"TarnelDemoStop-" + std::to_wstring(::GetCurrentProcessId());
    // Manual reset, so that one SetEvent releases both launched instances, including one that
    // starts waiting after the event was set.
    HANDLE stop = ::CreateEventW(nullptr, TRUE, FALSE, stopName.c_str());
    const std::string launchArguments = "--stop " + ToUTF8(stopName);

    // The catalogue: manifests in both specifiers folders, the installer
    // library and its list in a folder of their own.
    const std::wstring common = catalogue + L"\\common";
    const std::wstring user = catalogue + L"\\user";
    const std::wstring installer = catalogue + L"\\installer";
    const std::wstring specifiers = L"\\Sorvic\\Tarnel\\specifiers";
    host::ManifestFields demoApp;
    demoApp.name = "demoapp";
    demoApp.version = "1.0";
    demoApp.locale = "en_US";
    demoApp.path = appPath;
    host::ManifestFields demoTool;
    // No locale is set, so the manifest has no Locale element and the specifier expected further
    // down is "demotool-2.1", without a third part.
    demoTool.name = "demotool";
    demoTool.version = "2.1";
    demoTool.path = appPath;
    host::ProductFields product;
    product.code = "DMO";
    product.version = "1.0";
    product.locale = "en_US";
    product.launchString = appPath;
    // The chain stops at the first step that fails, and the folders come before the files that go
    // into them. An existing OKM.dll is overwritten, since the last argument of CopyFileW is
    // FALSE.
    bool laidOut = MakeFolders(common + specifiers) && MakeFolders(user + specifiers) && MakeFolders(installer) &&
                   WriteTextFile(common + specifiers + L"\\demoapp.xml", host::ManifestText(demoApp)) &&
                   WriteTextFile(user + specifiers + L"\\demotool.xml", host::ManifestText(demoTool)) &&
                   WriteTextFile(installer + L"\\products.xml", host::ProductsListText({product})) &&
                   ::CopyFileW((programs + L"..\\standins\\OKM.dll").c_str(), (installer + L"\\OKM.dll").c_str(), FALSE);
    report.Bool("lay out the sample catalogue", laidOut, true);
    // Set before the first call into the library, so that both specifiers folders lie inside the
    // sample catalogue. The changes stay within this process and the children that inherit its
    // environment.
    _wputenv_s(L"CommonProgramFiles(x86)", common.c_str());
    _wputenv_s(L"APPDATA", user.c_str());

    char* first = nullptr;
    char* second = nullptr;
    report.Code("GetConfig(&first, &second)", ITarnelController::GetConfig(&first, &second), TarnelControlSuccess);
    report.Code("SetConfig(\"key\", \"value\")", ITarnelController::SetConfig("key", "value"), TarnelControlSuccess);
    const std::string installerFolder = ToUTF8(installer);
    // Keys and values alternate and a null pointer ends the list. installerFolder is a named
    // variable because the array only points into its text, which must outlive the call.
    const char* pairs[] = {IConfigAttribute::OKM_LIB_DIR, installerFolder.c_str(), nullptr};
    report.Code("SetConfigEx({OKM_LIB_DIR, <installer folder>})", ITarnelController::SetConfigEx(pairs),
                TarnelControlSuccess);

    ITarnelController* controller = nullptr;
    report.Code("GetInstance(&controller)", ITarnelController::GetInstance(&controller), TarnelControlSuccess);
    // The calls below go through the controller, so without one the demo ends with the count so
    // far.
    if (!controller)
        return report.Failures();

    // From the manifests.
    report.Bool("IsAppInstalled(\"demoapp-1.0\")", controller->IsAppInstalled("demoapp-1.0"), true);
    char* path = nullptr;
    bool found = controller->GetAppPath("demoapp", &path);
    // found is tested before path is read, here and in the comparison, which compares the
    // characters and not the pointers.
    report.Line("GetAppPath(\"demoapp\")", found ? Quoted(path) : "false", found && appPath == path);
    controller->ReleaseAppPath(path);
    report.Line("ReleaseAppPath(path)", "done", true);
    char** list = nullptr;
    size_t count = 0;
    found = controller->GetTargetSpecifiers(&list, &count);
    // Joined copies the strings, so the text can still be printed and compared after the list has
    // been released.
    const std::string specifierList = found ? Joined(list, count) : "false";
    report.Line("GetTargetSpecifiers()", specifierList, specifierList == "[\"demoapp-1.0-en_US\", \"demotool-2.1\"]");
    controller->ReleaseTargetSpecifiers(list, count);
    report.Line("ReleaseTargetSpecifiers(list, count)", "done", true);
    // Asked before the launch, so that the later answer of true can be put down to it.
    report.Bool("IsAppRunning(\"demoapp-1.0\") before the launch", controller->IsAppRunning("demoapp-1.0"), false);
    report.Bool("LaunchApp(\"demoapp-1.0\", minimised, \"--stop ...\")",
                controller->LaunchApp("demoapp-1.0", false, launchArguments.c_str()), true);
    // A launched process may take a moment to appear, so this polls for up to 5 seconds. The two
    // checks after it ask once and rely on this wait.
    report.Bool("IsAppRunningByName(\"demo_app.exe\")",
                AnswerWithin(5000, true, [&] { return controller->IsAppRunningByName("demo_app.exe"); }), true);
    report.Bool("IsAppRunning(\"demoapp-1.0\")", controller->IsAppRunning("demoapp-1.0"), true);
    const uint32_t processId = controller->GetProcessId("demoapp-1.0");
    // The id cannot be known beforehand, so any value but 0 is accepted.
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
    // Starts a second instance with the same event name, so both end on the same signal.
    report.Bool("LaunchAppEx(\"DMO\", shown, \"--stop ...\")",
                controller->LaunchAppEx("DMO", true, launchArguments.c_str()), true);
    report.Bool("IsAppRunningEx(\"DMO\")", controller->IsAppRunningEx("DMO"), true);
    const uint32_t productProcessId = controller->GetProcessIdEx("DMO");
    report.Line("GetProcessIdEx(\"DMO\")", std::to_string(productProcessId), productProcessId != 0);

    // Both instances of the application end.
    if (stop)
        ::SetEvent(stop);
    // Polls until no process of that name is found, then asks once by specifier; the line is as
    // expected only when both answers are false. An instance that missed the event would sleep for
    // 30 seconds, longer than the 10 allowed here, and show up as unexpected.
    report.Bool("IsAppRunning(\"demoapp-1.0\") after it ended",
                AnswerWithin(10000, false, [&] { return controller->IsAppRunningByName("demo_app.exe"); }) ||
                    controller->IsAppRunning("demoapp-1.0"),
                false);

    // The last call into the library; controller is not used after it.
    ITarnelController::ReleaseInstance();
    report.Line("ReleaseInstance()", "done", true);
    // Kept open until now because a named event exists only while a handle to it is open, and
    // demo_app.exe opens it by name.
    if (stop)
        ::CloseHandle(stop);
    return report.Failures();
}

}  // namespace

int main()
{
    // The process id gives each running demo a folder of its own, so RemoveTree does not delete
    // another one's catalogue.
    const std::wstring catalogue = host::TemporaryPath(L"tarnel_demo-" + std::to_wstring(::GetCurrentProcessId()));
    const int failures = RunDemo(catalogue);
    host::RemoveTree(catalogue);
    std::printf("%s\n", failures == 0 ? "every answer as expected" : "some answers were not the expected ones");
    return failures == 0 ? 0 : 1;
}
