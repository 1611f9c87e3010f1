/*
 * Makes one wrapper call after another fail and checks the exception's type, its system error code
 * and the start of its message. The cases stand in one table, and a single parameterised test runs
 * over them. Most cases pass a handle, slot or address that names nothing; the others set up a
 * conflict first, such as a name already taken, and clean it up before the exception goes on. Each
 * call is run twice by the test, so it has to fail the same way both times.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

#include "support/ThrownException.h"
#include "foundation/io/IOExceptions.h"
#include "support/PoolTest.h"
#include "support/SysErrorCode.h"
#include "foundation/win32/Events.h"
#include "foundation/win32/FileIO.h"
#include "foundation/win32/FileMapping.h"
#include "foundation/win32/Find.h"
#include "foundation/win32/Handles.h"
#include "foundation/win32/Modules.h"
#include "foundation/win32/Mutexes.h"
#include "foundation/win32/Pipes.h"
#include "foundation/win32/Semaphores.h"
#include "foundation/win32/ThreadLocalStorage.h"
#include "foundation/win32/VirtualMemory.h"
#include "foundation/win32/Waits.h"

namespace tnfoundation {
namespace {

// A handle value that names nothing in this process.
const HANDLE kBadHandle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7FF0));

// Makes a named object twice, so that the second fails; closes the first.
void CreateTwice(const std::function<HANDLE()>& create)
{
    // Stays open during the second call, since a named pipe instance or a mailslot lives only as
    // long as its handles. If this first call throws, there is nothing to close.
    const HANDLE first = create();
    // Should the second call succeed, both handles are closed and no exception leaves, so the case
    // fails in the test.
    try {
        ::CloseHandle(create());
    } catch (...) {
        ::CloseHandle(first);
        // Throws the same exception on, so that its type and message reach the test unchanged. The
        // first handle is closed by then, which frees the name for the next run.
        throw;
    }
    ::CloseHandle(first);
}

// One expected failure: what to call and what must come out of it.
struct FailureCase {
    // Identifies the case in the test output; where the wrapper's name is not enough it also
    // states the condition.
    const char* name;
    // Takes no arguments and has to release whatever it sets up, because it is called more than
    // once.
    std::function<void()> call;
    // The exact type thrown, not a base class of it.
    const std::type_info* type;
    // The system's error code: 2 file not found, 6 invalid handle, 87 invalid parameter, 126
    // module not found, 127 procedure not found, 183 already exists, 231 pipe busy, 288 not the
    // owner, 487 invalid address.
    int32_t code;
    // The message up to the system's text of the code.
    const wchar_t* messageStart;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailureCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FailureCase& failureCase, std::ostream* out)
{
    *out << failureCase.name;
}

// Gets one FailureCase per test, from the instantiation at the end.
class WrapperFailures : public testing::PoolTestWithParam<FailureCase> {
};

TEST_P(WrapperFailures, NameTheCallAndMapTheCode)
{
    // The first run of the call gives the type and the message; the second, two lines down, gives
    // the code.
    const testing::Thrown thrown = testing::ThrownBy(GetParam().call);
    // Compares the names of the types, so a derived or a base exception does not pass for the
    // expected one.
    EXPECT_EQ(thrown.type, GetParam().type->name());
    EXPECT_EQ(testing::SysErrorCode(GetParam().call), GetParam().code);
    // Position 0 restricts the search to the start of the message. The system's own text after the
    // code depends on the language and is left out.
    EXPECT_EQ(thrown.message.rfind(GetParam().messageStart, 0), 0u) << thrown.message;
    // The message closes the bracket opened before the code, so the system's text lies between the
    // two.
    EXPECT_EQ(thrown.message.back(), L'>') << thrown.message;
}

// The general type, expected for the codes that have no exception class of their own in this
// table.
const std::type_info* const kSysError = &typeid(system::TNSysError);
// Expected where the system answers 2, for a pipe, event or mutex name that does not exist.
const std::type_info* const kNotFound = &typeid(io::TNFileNotFound);
// Expected for code 183, which the second mailslot of the same name gets.
const std::type_info* const kExists = &typeid(io::TNFileExists);

// A slot index far beyond any the system hands out.
constexpr DWORD kBadSlot = 100000;

// The entries copy the three type pointers above, so those must be defined first. Literal numbers
// stand for the codes because they also appear in the messages.
const FailureCase kFailureCases[] = {
    {"CloseHandle", [] { win32::CloseHandle(kBadHandle); }, kSysError, 6, L"CloseHandle() failed <6: "},
    {"GetStdHandle", [] { win32::GetStdHandle(static_cast<DWORD>(-20)); }, kSysError, 6,
     L"GetStdHandle(-20) failed <6: "},
    {"ReadFile", [] { char b; win32::ReadFile(kBadHandle, &b, 1, nullptr); }, kSysError, 6, L"ReadFile() failed <6: "},
    {"WriteFile", [] { win32::WriteFile(kBadHandle, "b", 1, nullptr); }, kSysError, 6, L"WriteFile() failed <6: "},
    {"FlushFileBuffers", [] { win32::FlushFileBuffers(kBadHandle); }, kSysError, 6,
     L"FlushFileBuffers() failed <6: "},
    {"GetFileSizeEx", [] { win32::GetFileSizeEx(kBadHandle); }, kSysError, 6, L"GetFileSizeEx() failed <6: "},
    {"SetFilePointerEx", [] { win32::SetFilePointerEx(kBadHandle, 0, FILE_BEGIN); }, kSysError, 6,
     L"SetFilePointerEx() failed <6: "},
    {"SetEndOfFile", [] { win32::SetEndOfFile(kBadHandle); }, kSysError, 6, L"SetEndOfFile() failed <6: "},
    // Only the end of the listing is an ordinary outcome. (A search handle
    // is a pointer to the system: only the invalid value is safe to pass.)
    {"FindNextFile", [] { WIN32_FIND_DATAW d; win32::FindNextFile(INVALID_HANDLE_VALUE, &d); }, kSysError, 6,
     L"FindNextFile() failed <6: "},
    {"FindClose", [] { win32::FindClose(INVALID_HANDLE_VALUE); }, kSysError, 6, L"FindClose() failed <6: "},
    {"TlsGetValue", [] { win32::TlsGetValue(kBadSlot); }, kSysError, 87, L"TlsGetValue() failed <87: "},
    {"TlsSetValue", [] { win32::TlsSetValue(kBadSlot, nullptr); }, kSysError, 87, L"TlsSetValue() failed <87: "},
    {"ConnectNamedPipe", [] { win32::ConnectNamedPipe(kBadHandle, nullptr); }, kSysError, 6,
     L"ConnectNamedPipe() failed <6: "},
    {"DisconnectNamedPipe", [] { win32::DisconnectNamedPipe(kBadHandle); }, kSysError, 6,
     L"DisconnectNamedPipe() failed <6: "},
    {"PeekNamedPipe", [] { win32::PeekNamedPipe(kBadHandle); }, kSysError, 6, L"PeekNamedPipe() failed <6: "},
    {"GetNamedPipeInfo", [] { win32::GetNamedPipeInfo(kBadHandle, nullptr, nullptr, nullptr, nullptr); }, kSysError,
     6, L"GetNamedPipeInfo() failed <6: "},
    {"SetNamedPipeHandleState",
     [] {
         // A valid mode, which leaves the handle as the sole reason to fail.
         DWORD mode = PIPE_READMODE_BYTE;
         win32::SetNamedPipeHandleState(kBadHandle, &mode, nullptr, nullptr);
     },
     kSysError, 6, L"SetNamedPipeHandleState() failed <6: "},
    {"CreateEvent over a mutex's name",
     [] {
         // Events and mutexes share one set of names. The mutex has to stay open during the
         // attempt, as its name disappears with its last handle; the system then refuses the event
         // with code 6.
         const HANDLE mutex = win32::CreateMutex(FALSE, nullptr, L"tnfoundation-taken-name");
         try {
             ::CloseHandle(win32::CreateEvent(TRUE, FALSE, nullptr, L"tnfoundation-taken-name"));
         } catch (...) {
             ::CloseHandle(mutex);
             // The mutex is closed before the exception goes on, so the second run starts with the
             // name free again.
             throw;
         }
         ::CloseHandle(mutex);
     },
     kSysError, 6, L"CreateEvent() failed <6: "},
    {"GetModuleFileName", [] { wchar_t b[8]; win32::GetModuleFileName(reinterpret_cast<HMODULE>(kBadHandle), b, 8); },
     kSysError, 126, L"GetModuleFileName() failed <126: "},
    {"DuplicateHandle", [] { win32::DuplicateHandle(kBadHandle, FALSE); }, kSysError, 6,
     L"DuplicateHandle() failed <6: "},
    {"GetHandleInformation", [] { win32::GetHandleInformation(kBadHandle); }, kSysError, 6,
     L"GetHandleInformation() failed <6: "},
    {"SetHandleInformation", [] { win32::SetHandleInformation(kBadHandle, HANDLE_FLAG_INHERIT, 0); }, kSysError, 6,
     L"SetHandleInformation() failed <6: "},
    {"SetStdHandle", [] { win32::SetStdHandle(static_cast<DWORD>(-7), nullptr); }, kSysError, 6,
     L"SetStdHandle(-7, 0) failed <6: "},
    {"ReadPipe", [] { char b; win32::ReadPipe(kBadHandle, &b, 1, nullptr); }, kSysError, 6, L"ReadFile() failed <6: "},
    {"LockFileEx", [] { OVERLAPPED o = {}; win32::LockFileEx(kBadHandle, 0, 1, 0, &o); }, kSysError, 6,
     L"LockFileEx() failed <6: "},
    {"UnlockFile", [] { win32::UnlockFile(kBadHandle, 0, 0, 1, 0); }, kSysError, 6, L"UnlockFile() failed <6: "},
    {"CreateFileMapping", [] { win32::CreateFileMapping(kBadHandle, nullptr, PAGE_READONLY, 0, 1, nullptr); },
     kSysError, 6, L"CreateFileMapping() failed <6: "},
    {"MapViewOfFile", [] { win32::MapViewOfFile(kBadHandle, FILE_MAP_READ, 0, 0, 1); }, kSysError, 6,
     L"MapViewOfFile() failed <6: "},
    {"UnmapViewOfFile", [] { int notAView = 0; win32::UnmapViewOfFile(&notAView); }, kSysError, 487,
     L"UnmapViewOfFile() failed <487: "},
    {"CreateNamedPipe beyond its instances",
     [] {
         // The first pipe instance is held open while the second is tried.
         CreateTwice([] {
             // The fourth argument allows a single instance, so the second one exceeds the limit
             // and gets code 231.
             return win32::CreateNamedPipe(L"\\\\.\\pipe\\tnfoundation-once", PIPE_ACCESS_INBOUND, 0, 1, 0, 0, 0,
                                           nullptr);
         });
     },
     kSysError, 231, L"CreateNamedPipeW('\\\\.\\pipe\\tnfoundation-once') failed <231: "},
    {"WaitNamedPipe", [] { win32::WaitNamedPipe(L"\\\\.\\pipe\\tnfoundation-no-such-pipe", 0); }, kNotFound, 2,
     L"WaitNamedPipe() failed <2: "},
    {"CreateMailslot twice",
     [] { CreateTwice([] { return win32::CreateMailslot(L"\\\\.\\mailslot\\tnfoundation-once", 0, 0, nullptr); }); },
     kExists, 183, L"CreateMailslotW('\\\\.\\mailslot\\tnfoundation-once') failed <183: "},
    {"OpenEvent", [] { win32::OpenEvent(EVENT_ALL_ACCESS, FALSE, L"tnfoundation-no-such-event"); }, kNotFound, 2,
     L"OpenEvent() failed <2: "},
    {"SetEvent", [] { win32::SetEvent(kBadHandle); }, kSysError, 6, L"SetEvent() failed <6: "},
    {"ResetEvent", [] { win32::ResetEvent(kBadHandle); }, kSysError, 6, L"ResetEvent() failed <6: "},
    {"PulseEvent", [] { win32::PulseEvent(kBadHandle); }, kSysError, 6, L"PulseEvent() failed <6: "},
    {"OpenMutex", [] { win32::OpenMutex(MUTEX_ALL_ACCESS, FALSE, L"tnfoundation-no-such-mutex"); }, kNotFound, 2,
     L"OpenMutex() failed <2: "},
    {"CreateSemaphore counting beyond its maximum", [] { win32::CreateSemaphore(2, 1, nullptr, nullptr); }, kSysError,
     87, L"CreateSemaphore() failed <87: "},
    {"ReleaseMutex not owned",
     [] {
         // FALSE means that the creating thread does not own the mutex, and it never waits for it,
         // so the release is refused with code 288.
         const HANDLE mutex = win32::CreateMutex(FALSE, nullptr, nullptr);
         try {
             win32::ReleaseMutex(mutex);
         } catch (...) {
             ::CloseHandle(mutex);
             // The handle was closed just before, so repeated runs do not pile up mutexes.
             throw;
         }
     },
     kSysError, 288, L"ReleaseMutex() failed <288: "},
    {"WaitForSingleObject", [] { win32::WaitForSingleObject(kBadHandle, 0); }, kSysError, 6,
     L"WaitForSingleObject() failed <6: "},
    {"WaitForMultipleObjects", [] { win32::WaitForMultipleObjects(1, &kBadHandle, FALSE, 0); }, kSysError, 6,
     L"WaitForMultipleObjects() failed <6: "},
    {"VirtualFree", [] { int notAllocated = 0; win32::VirtualFree(&notAllocated, 0, MEM_RELEASE); }, kSysError, 487,
     L"VirtualFree() failed <487: "},
    {"LoadLibraryEx", [] { win32::LoadLibraryEx(L"tnfoundation-no-such.dll", 0); }, kSysError, 126,
     L"LoadLibraryEx('tnfoundation-no-such.dll', 0) failed <126: "},
    {"GetProcAddress", [] { win32::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "NoSuchFunction"); },
     kSysError, 127, L"GetProcAddress('NoSuchFunction') failed <127: "},
    {"FreeLibrary", [] { win32::FreeLibrary(reinterpret_cast<HMODULE>(kBadHandle)); }, kSysError, 126,
     L"FreeLibrary() failed <126: "},
    {"GetModuleHandleEx", [] { win32::GetModuleHandleEx(0, L"tnfoundation-not-loaded.dll"); }, kSysError, 126,
     L"GetModuleHandleExW() failed <126: "},
};

// Turns each table entry into a test of its own, so one failing case does not keep the others from
// running. A new entry in the table needs no change here.
INSTANTIATE_TEST_SUITE_P(Calls, WrapperFailures, ::testing::ValuesIn(kFailureCases));

} // namespace
} // namespace tnfoundation
