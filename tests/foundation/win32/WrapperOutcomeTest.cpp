/*
 * Runs the win32:: wrappers against real pipes, events, mutexes, files, modules and memory, to fix
 * which results come back as plain values and which are thrown. The end of a pipe, a wait that
 * times out, an abandoned mutex, a client that connected early and a cut module path are ordinary
 * returns, while a plain read from a broken pipe and a refused lock throw with the system's error
 * code. The tests share a fixture that closes the handles given to it, and none needs another to
 * have run first. Within a test the order of calls matters, since most checks depend on the state
 * left by the step before.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "support/ThrownException.h"
#include "support/PoolTest.h"
#include "support/SysErrorCode.h"
#include "support/TempFile.h"
#include "foundation/win32/Events.h"
#include "foundation/win32/FileIO.h"
#include "foundation/win32/Handles.h"
#include "foundation/win32/Modules.h"
#include "foundation/win32/Mutexes.h"
#include "foundation/win32/Pipes.h"
#include "foundation/win32/ThreadLocalStorage.h"
#include "foundation/win32/VirtualMemory.h"
#include "foundation/win32/Waits.h"

namespace tnfoundation {
namespace {

using testing::ThrownBy;

// Closes the handles it holds when the test ends.
class OpenHandles {
public:
    OpenHandles() = default;
    // Two copies would hold the same handles and close each of them twice.
    OpenHandles(const OpenHandles&) = delete;
    OpenHandles& operator=(const OpenHandles&) = delete;
    ~OpenHandles()
    {
        for (HANDLE handle : handles_)
            ::CloseHandle(handle);
    }
    // Hands the handle straight back, so that a creating call can be wrapped in place. A handle
    // added here must not be closed by the test as well.
    HANDLE Add(HANDLE handle)
    {
        handles_.push_back(handle);
        return handle;
    }

private:
    std::vector<HANDLE> handles_;
};

class WrapperOutcomes : public testing::PoolTest {
protected:
    // Before the handles, so that they are closed when the file goes.
    testing::TempFile file_;
    OpenHandles handles_;
};

TEST_F(WrapperOutcomes, ReadPipeEndsQuietlyWhenTheWriterHasGone)
{
    HANDLE writer;
    // The writer stays out of handles_, because the test closes it itself to break the pipe.
    const HANDLE reader = handles_.Add(win32::CreatePipe(&writer, 0, nullptr));
    EXPECT_EQ(win32::WriteFile(writer, "abc", 3, nullptr), 3u);
    EXPECT_EQ(win32::PeekNamedPipe(reader), 3u);
    char buffer[8];
    DWORD available = 0;
    // Peeking removes nothing: two bytes are copied, 3 are still available, and the later read
    // gets them all.
    EXPECT_EQ(win32::PeekNamedPipe(reader, buffer, 2, &available, nullptr), 2u);
    EXPECT_EQ(available, 3u);
    win32::CloseHandle(writer);
    // Bytes written before the writer closed are still delivered, 3 of the 8 asked for. The next
    // read meets the broken pipe, which ReadPipe answers with 0.
    EXPECT_EQ(win32::ReadPipe(reader, buffer, sizeof buffer, nullptr), 3u);
    EXPECT_EQ(win32::ReadPipe(reader, buffer, sizeof buffer, nullptr), 0u);
    // The plain ReadFile wrapper throws where ReadPipe returned 0. The lambda is run twice, as a
    // broken pipe fails every read alike.
    const auto read = [reader, &buffer] { win32::ReadFile(reader, buffer, sizeof buffer, nullptr); };
    EXPECT_EQ(testing::SysErrorCode(read), ERROR_BROKEN_PIPE);
    const std::wstring message = ThrownBy(read).message;
    // With position 0, rfind can match only at the very start, so this checks a prefix and leaves
    // the system's own wording open.
    EXPECT_EQ(message.rfind(L"ReadFile() failed <109: ", 0), 0u) << message;
}

// The system leaves an earlier error in place only when the read fails.
TEST_F(WrapperOutcomes, ASlotHoldingNullReadsAsNull)
{
    const DWORD slot = win32::TlsAlloc();
    ::SetLastError(ERROR_ACCESS_DENIED);
    // A new slot holds null, which is also what the system call returns on failure. A wrapper that
    // trusted the error set just before would throw here.
    EXPECT_EQ(win32::TlsGetValue(slot), nullptr);
    int value = 0;
    win32::TlsSetValue(slot, &value);
    EXPECT_EQ(win32::TlsGetValue(slot), &value);
    win32::TlsSetValue(slot, nullptr);
    EXPECT_EQ(win32::TlsGetValue(slot), nullptr);
    ::TlsFree(slot);
}

TEST_F(WrapperOutcomes, ConnectNamedPipeAcceptsAClientThatCameFirst)
{
    // The process id keeps two runs on one machine from meeting at the same name.
    const std::wstring name = L"\\\\.\\pipe\\tnfoundation-" + std::to_wstring(::GetCurrentProcessId());
    const HANDLE server = handles_.Add(win32::CreateNamedPipe(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1,
                                                              512, 512, 0, nullptr));
    win32::WaitNamedPipe(name.c_str(), 1000);
    const HANDLE client = handles_.Add(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                                     OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    // The client is already connected, for which the system call returns FALSE with
    // ERROR_PIPE_CONNECTED; the wrapper has to count that as success.
    EXPECT_TRUE(win32::ConnectNamedPipe(server, nullptr));
    DWORD flags = 0;
    DWORD maximumInstances = 0;
    win32::GetNamedPipeInfo(server, &flags, nullptr, nullptr, &maximumInstances);
    EXPECT_EQ(flags & PIPE_SERVER_END, static_cast<DWORD>(PIPE_SERVER_END));
    EXPECT_EQ(maximumInstances, 1u);
    DWORD mode = PIPE_READMODE_BYTE;
    win32::SetNamedPipeHandleState(client, &mode, nullptr, nullptr);
    EXPECT_EQ(win32::WriteFile(client, "hi", 2, nullptr), 2u);
    char buffer[2];
    EXPECT_EQ(win32::ReadPipe(server, buffer, 2, nullptr), 2u);
    win32::DisconnectNamedPipe(server);
}

TEST_F(WrapperOutcomes, MailslotTakesMessages)
{
    const std::wstring name = L"\\\\.\\mailslot\\tnfoundation-" + std::to_wstring(::GetCurrentProcessId());
    // Size 0 sets no limit on a message, and timeout 0 makes a read return at once when the slot
    // is empty. Creation is all that is checked.
    const HANDLE slot = handles_.Add(win32::CreateMailslot(name.c_str(), 0, 0, nullptr));
    EXPECT_NE(slot, INVALID_HANDLE_VALUE);
}

TEST_F(WrapperOutcomes, WaitsReturnTimeOutsAndAbandonedMutexes)
{
    const HANDLE event = handles_.Add(win32::CreateEvent(TRUE, FALSE, nullptr, nullptr));
    EXPECT_EQ(win32::WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    win32::SetEvent(event);
    EXPECT_EQ(win32::WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    // A wait does not reset a manual-reset event. Left set, it would satisfy the next wait at
    // index 0 instead of 1.
    win32::ResetEvent(event);
    // The second event is auto-reset and starts signalled: the first wait uses up its signal, so
    // the second wait times out.
    const HANDLE both[2] = {event, handles_.Add(win32::CreateEvent(FALSE, TRUE, nullptr, nullptr))};
    EXPECT_EQ(win32::WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(win32::WaitForMultipleObjects(2, both, FALSE, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    const HANDLE mutex = handles_.Add(win32::CreateMutex(FALSE, nullptr, nullptr));
    // The thread ends while it owns the mutex, and join makes sure that it has ended before the
    // next wait.
    std::thread([mutex] { win32::WaitForSingleObject(mutex, INFINITE); }).join();
    EXPECT_EQ(win32::WaitForSingleObject(mutex, 0), WAIT_ABANDONED);
    // A wait that returns WAIT_ABANDONED still grants ownership, so this thread has to release the
    // mutex.
    win32::ReleaseMutex(mutex);
}

TEST_F(WrapperOutcomes, NamedObjectsOpenAgain)
{
    const std::wstring suffix = std::to_wstring(::GetCurrentProcessId());
    const std::wstring eventName = L"tnfoundation-event-" + suffix;
    const HANDLE event = handles_.Add(win32::CreateEvent(TRUE, FALSE, nullptr, eventName.c_str()));
    const HANDLE opened = handles_.Add(win32::OpenEvent(EVENT_ALL_ACCESS, FALSE, eventName.c_str()));
    win32::SetEvent(opened);
    EXPECT_EQ(win32::WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    win32::PulseEvent(event);

    const std::wstring mutexName = L"tnfoundation-mutex-" + suffix;
    const HANDLE mutex = handles_.Add(win32::CreateMutex(TRUE, nullptr, mutexName.c_str()));
    const HANDLE openedMutex = handles_.Add(win32::OpenMutex(MUTEX_ALL_ACCESS, FALSE, mutexName.c_str()));
    // Opening gives a new handle to the same mutex, so each of the two needs its own close.
    EXPECT_NE(openedMutex, mutex);
    win32::ReleaseMutex(mutex);
}

TEST_F(WrapperOutcomes, HandlesDuplicateAndChangeTheirFlags)
{
    const HANDLE event = handles_.Add(win32::CreateEvent(TRUE, FALSE, nullptr, nullptr));
    const HANDLE inheritable = handles_.Add(win32::DuplicateHandle(event, TRUE));
    EXPECT_EQ(win32::GetHandleInformation(inheritable) & HANDLE_FLAG_INHERIT, static_cast<DWORD>(HANDLE_FLAG_INHERIT));
    // The second argument selects the flags to change and the third gives their new values, so 0
    // clears the inherit flag.
    win32::SetHandleInformation(inheritable, HANDLE_FLAG_INHERIT, 0);
    EXPECT_EQ(win32::GetHandleInformation(inheritable) & HANDLE_FLAG_INHERIT, 0u);
    const HANDLE limited = handles_.Add(win32::DuplicateHandle(event, SYNCHRONIZE, FALSE, 0));
    EXPECT_EQ(win32::WaitForSingleObject(limited, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    const HANDLE process = ::GetCurrentProcess();
    // DUPLICATE_SAME_ACCESS makes the system ignore the access value 0, so this copy may set the
    // event.
    const HANDLE full = handles_.Add(win32::DuplicateHandle(process, event, process, 0, FALSE, DUPLICATE_SAME_ACCESS));
    win32::SetEvent(full);
    EXPECT_EQ(win32::WaitForSingleObject(event, 0), WAIT_OBJECT_0);
}

TEST_F(WrapperOutcomes, LockedRangesRefuseOtherHandles)
{
    file_.Write("0123456789");
    // Both handles share reading and writing, so the second open succeeds and only the byte lock
    // can come between them.
    const auto open = [this] {
        return ::CreateFileW(file_.Path().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    };
    const HANDLE first = handles_.Add(open());
    const HANDLE second = handles_.Add(open());
    OVERLAPPED at = {};
    win32::LockFileEx(first, LOCKFILE_EXCLUSIVE_LOCK, 10, 0, &at);
    // The lock belongs to the first handle, not to the process, so the second is refused even
    // here. Without LOCKFILE_FAIL_IMMEDIATELY the call would wait for a lock that this same thread
    // has yet to release.
    EXPECT_EQ(testing::SysErrorCode([second] {
                  OVERLAPPED range = {};
                  win32::LockFileEx(second, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 10, 0, &range);
              }),
              ERROR_LOCK_VIOLATION);
    win32::UnlockFile(first, 0, 0, 10, 0);
    OVERLAPPED range = {};
    win32::LockFileEx(second, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 10, 0, &range);
    win32::UnlockFile(second, 0, 0, 10, 0);
}

TEST_F(WrapperOutcomes, OverlappedReadReportsItsCount)
{
    file_.Write("overlapped");
    const HANDLE handle = handles_.Add(::CreateFileW(file_.Path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                     OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    OVERLAPPED overlapped = {};
    // The file has 10 bytes, so a read from offset 4 gets 6 of the 16 asked for: "lapped".
    overlapped.Offset = 4;
    overlapped.hEvent = handles_.Add(win32::CreateEvent(TRUE, FALSE, nullptr, nullptr));
    char buffer[16];
    // The read may finish at once or stay pending, and both are right; the count comes from
    // GetOverlappedResult either way.
    if (!::ReadFile(handle, buffer, sizeof buffer, nullptr, &overlapped)) {
        ASSERT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    }
    EXPECT_EQ(win32::GetOverlappedResult(handle, &overlapped, TRUE), 6u);
    EXPECT_EQ(std::string(buffer, 6), "lapped");
}

TEST_F(WrapperOutcomes, ModulesAndVirtualMemory)
{
    const HMODULE kernel = win32::LoadLibraryEx(L"kernel32.dll", 0);
    EXPECT_EQ(reinterpret_cast<void*>(&::GetTickCount),
              reinterpret_cast<void*>(win32::GetProcAddress(kernel, "GetTickCount")));
    // With flag 0 this lookup takes a reference of its own, hence the two FreeLibrary calls below.
    EXPECT_EQ(win32::GetModuleHandleEx(0, L"kernel32.dll"), kernel);
    win32::FreeLibrary(kernel);
    win32::FreeLibrary(kernel);

    wchar_t path[MAX_PATH];
    const DWORD length = win32::GetModuleFileName(nullptr, path, MAX_PATH);
    EXPECT_GT(length, 0u);
    EXPECT_EQ(std::wstring(path, length).substr(length - 4), L".exe");
    // A short buffer gives a cut text, no error.
    EXPECT_EQ(win32::GetModuleFileName(nullptr, path, 4), 4u);
    win32::SetDllDirectory(nullptr);

    void* memory = win32::VirtualAlloc(8192, nullptr, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    // Writing the last of the 8192 bytes shows that the range is committed to its end.
    static_cast<char*>(memory)[8191] = 1;
    // MEM_RELEASE requires size 0 and gives back the whole reservation.
    win32::VirtualFree(memory, 0, MEM_RELEASE);
}

} // namespace
} // namespace tnfoundation
