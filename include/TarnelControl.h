// TarnelControl.dll: the exported interface of the application control library.
//
// A host loads the library, configures it once per process (SetConfigEx),
// takes the process-wide instance (GetInstance), calls its operations from any
// thread and gives it back (ReleaseInstance).
//
// Applications are named by specifier strings name[-version[-locale[-group]]]
// ("demoapp", "demoapp-1.0", "demoapp-1.0-en_US"); trailing parts may be left
// out. A request is answered by, in this order: the application of exactly
// that name, version, locale and group; else the first of that name and full
// version, whatever its locale and group; else, when the request leaves
// version parts out, the highest version of that name that fits the parts given.
//
// Where the library learns of applications:
// - Specifier manifests: files named *.xml in the common folder
//   %CommonProgramFiles(x86)%\Sorvic\Tarnel\specifiers\ and the per-user folder
//   %APPDATA%\Sorvic\Tarnel\specifiers\, all read again when a file of a
//   folder is added, removed or renamed, or one that held no manifest changes:
//     <SpecifierManifest Version="1.0">
//       <Name>demoapp</Name> <Version>1.0</Version>
//       <Path>C:\Program Files\Demo\demoapp.exe</Path>
//       <Locale>en_US</Locale> <Group>rl/60</Group>   (both optional)
//     </SpecifierManifest>
// - The configuration database of the software family, through its library
//   sorvic_vesk.dll. The operations without the Ex suffix ask it and the
//   manifests; its record of a specifier goes before a manifest's.
// - The installed-products list of the family's installer library OKM.dll,
//   each product named by its code, version and language ("DMO-1.0"). The
//   operations with the Ex suffix ask it alone.
// Both libraries are optional: without one, its source knows no application
// and the questions it serves answer false.
//
// Rules for the host:
// - Texts are NUL-terminated UTF-8. Text and lists handed out are allocated by
//   the library and given back exactly once through the release operation of
//   the same pair (ReleaseAppPath for GetAppPath, and so on), on any thread,
//   also after ReleaseInstance; never with free or delete.
// - Every GetInstance that succeeded is matched by one ReleaseInstance. Do not
//   use an instance pointer after the ReleaseInstance that ended it. Release
//   every instance before unloading the library: the ReleaseInstance that
//   ends an instance waits for the library's worker thread to end, and every
//   other call of the library waits while it does.
// - Do not call the library from DllMain, nor from constructors or destructors
//   of static objects.
// - No exception ever leaves the library: failures come back as false, 0, a
//   null pointer or a TarnelControlErrorCode.
// - The interface is a C++ class with the GNU C++ ABI of 64-bit mingw-w64
//   (GCC, or clang in its GNU mode); other compilers cannot call it.
#pragma once

#if defined(_MSC_VER)
#  error "TarnelControl.h: the interface has the GNU C++ ABI of mingw-w64, which MSVC cannot call; build the host with mingw-w64 (x86_64-w64-mingw32)"
#elif !defined(_WIN64) || !defined(__MINGW64__)
#  error "TarnelControl.h: TarnelControl.dll is a 64-bit Windows DLL with the GNU C++ ABI; build the host with mingw-w64 for x86_64-w64-mingw32"
#else

#include <cstddef>
#include <cstdint>

// TARNELCONTROL_EXPORTS is defined while the library itself is compiled (and
// for the programs that link its static parts); a host sees the imports.
#ifndef TARNELCONTROL_API
#  ifdef TARNELCONTROL_EXPORTS
#    define TARNELCONTROL_API __declspec(dllexport)
#  else
#    define TARNELCONTROL_API __declspec(dllimport)
#  endif
#endif

// Results of the static functions of ITarnelController.
enum TarnelControlErrorCode : int32_t
{
    TarnelControlSuccess = 0,
    // SetConfigEx succeeded before in this process; nothing changed.
    TarnelControlAlreadyConfigured = 1,
    // A NULL out-parameter, a NULL or empty key/value array, a known key with
    // a NULL value, or no known key.
    TarnelControlInvalidArgument = 3,
    // A failure (memory exhaustion and the like) was caught inside.
    TarnelControlInternalError = 4,
};

namespace sorvic {
namespace tarnel {
namespace api5 {

// The keys that SetConfigEx accepts. The value stored under each is the
// folder that holds one of the run-time libraries.
class TARNELCONTROL_API IConfigAttribute
{
public:
    // Folder of the configuration-database library "sorvic_vesk.dll".
    static const char* const SORVIC_VESK_DIR;
    // Folder of the installer library "OKM.dll".
    static const char* const OKM_LIB_DIR;

    IConfigAttribute() = default;
    IConfigAttribute(const IConfigAttribute& other) = default;
    IConfigAttribute& operator=(const IConfigAttribute& other);
    IConfigAttribute& operator=(IConfigAttribute&& other);
};

// Group names of the form the configuration database uses ("rl/50" to "rl/70").
class TARNELCONTROL_API IGroupName
{
public:
    static const char* const RL5;    // "rl/50"
    static const char* const RL5_5;  // "rl/55"
    static const char* const RL6;    // "rl/60"
    static const char* const RL6_5;  // "rl/65"
    static const char* const RM;     // "rl/70"

    IGroupName() = default;
    IGroupName(const IGroupName& other) = default;
    IGroupName& operator=(const IGroupName& other);
    IGroupName& operator=(IGroupName&& other);
};

// The library's one interface. Operations without the Ex suffix answer from
// the configuration database merged with the specifier manifests; those with
// it from the installed-products list. Each operation is serialised with the
// others inside the library. A NULL argument where none is permitted makes an
// operation return false (or 0) without doing anything.
class TARNELCONTROL_API ITarnelController
{
public:
    ITarnelController();
    ITarnelController(const ITarnelController& other);
    ITarnelController& operator=(const ITarnelController& other);
    // Only ReleaseInstance destroys the instance.
    virtual ~ITarnelController();

    // Starts the application with the argument text (NULL: none), its window
    // shown normally when show is true, else minimised and not activated.
    // specifier must not be NULL.
    virtual bool LaunchApp(const char* specifier, bool show, const char* arguments) = 0;
    // Whether the specifier names a known application. specifier: not NULL.
    virtual bool IsAppInstalled(const char* specifier) = 0;
    // Whether a process runs the named application's executable (its full
    // path, compared ignoring case). specifier: not NULL.
    virtual bool IsAppRunning(const char* specifier) = 0;
    // Whether a process runs an executable of this file name ("app.exe",
    // compared exactly); asks no catalogue. executableName: not NULL.
    virtual bool IsAppRunningByName(const char* executableName) = 0;
    // *outPath receives the application's executable path, released with
    // ReleaseAppPath; NULL and false when nothing matched. Neither argument
    // may be NULL (*outPath is then left alone).
    virtual bool GetAppPath(const char* specifier, char** outPath) = 0;
    // Releases a path of GetAppPath; NULL does nothing.
    virtual void ReleaseAppPath(char* path) = 0;
    // *outList receives *outCount specifier strings, one per known
    // application (duplicates and empty texts included), released with
    // ReleaseTargetSpecifiers; NULL, 0 and false when none is known. Neither
    // argument may be NULL.
    virtual bool GetTargetSpecifiers(char*** outList, size_t* outCount) = 0;
    // Releases a list of GetTargetSpecifiers with its count; NULL does nothing.
    virtual void ReleaseTargetSpecifiers(char** list, size_t count) = 0;
    // The id of a process running the application, 0 for none (also for a
    // NULL specifier).
    virtual uint32_t GetProcessId(const char* specifier) = 0;

    // The operations with the Ex suffix ask the installed-products list alone
    // (no manifests, no configuration database), with the same specifier
    // strings: a product's code, version and language ("DMO-1.0").
    // As LaunchApp, for an installed product.
    virtual bool LaunchAppEx(const char* specifier, bool show, const char* arguments) = 0;
    // As IsAppRunning, for an installed product.
    virtual bool IsAppRunningEx(const char* specifier) = 0;
    // As GetProcessId, for an installed product.
    virtual uint32_t GetProcessIdEx(const char* specifier) = 0;
    // As IsAppInstalled, for an installed product (the capital X is part of the name).
    virtual bool IsAppInstalledEX(const char* specifier) = 0;
    // As GetAppPath, for an installed product; released with ReleaseAppPathEx.
    virtual bool GetAppPathEx(const char* specifier, char** outPath) = 0;
    // Releases a path of GetAppPathEx; NULL does nothing.
    virtual void ReleaseAppPathEx(char* path) = 0;
    // As GetTargetSpecifiers, one specifier string per installed product;
    // released with ReleaseTargetSpecifiersEx.
    virtual bool GetTargetSpecifiersEx(char*** outList, size_t* outCount) = 0;
    // Releases a list of GetTargetSpecifiersEx with its count; NULL does nothing.
    virtual void ReleaseTargetSpecifiersEx(char** list, size_t count) = 0;

    // *out receives the process-wide instance, built on first use; each
    // success is matched by one ReleaseInstance. Answers TarnelControlSuccess,
    // TarnelControlInvalidArgument for a NULL out, or TarnelControlInternalError
    // (with *out NULL) when the instance could not be built. Works without
    // SetConfigEx: the run-time libraries are then looked for by file name in
    // the application's folder, the system folders, the folders the host
    // added (SetDllDirectory, AddDllDirectory) and PATH's absolute folders,
    // never in the current folder.
    static TarnelControlErrorCode GetInstance(ITarnelController** out);
    // Gives back one reference; the last one destroys the instance.
    static void ReleaseInstance();
    // Configures the library once per process: pairs of key (IConfigAttribute)
    // and value, ended by a NULL key; each value is the Windows path of a
    // folder, in UTF-8 ("C:\\Program Files\\Sorvic\\OKM"). Unknown keys are
    // skipped. A library missing from its folder is looked for by file name.
    // Later calls answer TarnelControlAlreadyConfigured; a configuration
    // reaches the next instance built.
    static TarnelControlErrorCode SetConfigEx(const char** pairs);
    // Stores a pointer to an empty text (not to be freed or written) into each
    // out-parameter that is not NULL.
    static TarnelControlErrorCode GetConfig(char** first, char** second);
    // Does nothing.
    static TarnelControlErrorCode SetConfig(const char* first, const char* second);
};

}  // namespace api5
}  // namespace tarnel
}  // namespace sorvic

#endif  // a 64-bit mingw-w64 compiler
