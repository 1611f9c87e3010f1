/*
 * Checks the wrappers that report the computer name, the user name, the memory status and the
 * Windows version. The name calls use one size variable both ways: it goes in as the buffer's
 * capacity and comes out as a length or as the size required. The version tests are compared with
 * what ntdll itself reports.
 */
#include "foundation/win32/SystemInformation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/ExpectSysError.h"
#include "support/PoolTest.h"

namespace tnfoundation {
namespace win32 {
namespace {

using testing::ExpectSysError;

class SystemInformationTest : public testing::PoolTest {
};

TEST_F(SystemInformationTest, NamesComeWithTheirLengths)
{
    wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    GetComputerName(computer, &size);
    EXPECT_GT(size, 0u);
    // The computer name's length leaves out the terminating null, while the user name's length
    // below includes it.
    EXPECT_EQ(size, std::wcslen(computer));

    wchar_t user[257];
    size = 257;
    GetUserName(user, &size);
    EXPECT_GT(size, 1u);
    EXPECT_EQ(size, std::wcslen(user) + 1);
}

TEST_F(SystemInformationTest, BuffersTooSmallFailAndTellTheSize)
{
    wchar_t buffer[1];
    DWORD size = 1;
    ExpectSysError<system::TNSysError>([&] { GetComputerName(buffer, &size); }, ERROR_BUFFER_OVERFLOW,
                                       "GetComputerName() failed");
    EXPECT_GT(size, 1u);
    // The failed call has overwritten the size with the one required, so it is set back to match
    // the buffer.
    size = 1;
    ExpectSysError<system::TNSysError>([&] { GetUserName(buffer, &size); }, ERROR_INSUFFICIENT_BUFFER,
                                       "GetUserName() failed");
    EXPECT_GT(size, 1u);
}

// The record is reset by the wrapper: what the caller left in it does not count.
TEST_F(SystemInformationTest, MemoryStatusFillsAWholeRecord)
{
    MEMORYSTATUSEX status;
    // Garbage in place of zeros: a field left unfilled would show, for example as a memory load
    // far above 100.
    std::memset(&status, 0xCC, sizeof status);
    EXPECT_EQ(win32::GlobalMemoryStatusEx(&status), &status);
    // Two 32-bit fields and seven 64-bit ones: 8 + 56 = 64 bytes.
    EXPECT_EQ(status.dwLength, 64u);
    EXPECT_LE(status.dwMemoryLoad, 100u);
    EXPECT_GT(status.ullTotalPhys, 0u);
    EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);
    EXPECT_GT(status.ullTotalVirtual, 0u);
}

// The system's own version, which no compatibility setting changes.
RTL_OSVERSIONINFOW RealVersion()
{
    using GetVersion = LONG(WINAPI*)(RTL_OSVERSIONINFOW*);
    // Every Windows process has ntdll loaded, so a module handle without a reference of its own is
    // enough.
    const auto get = reinterpret_cast<GetVersion>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    RTL_OSVERSIONINFOW version = {};
    // The system requires the structure's size to be set before the call.
    version.dwOSVersionInfoSize = sizeof version;
    get(&version);
    return version;
}

TEST_F(SystemInformationTest, VersionTestsAgreeWithTheSystemsVersion)
{
    const RTL_OSVERSIONINFOW version = RealVersion();
    // A call that filled in nothing would leave 0 here, and the comparisons below would prove
    // nothing.
    ASSERT_GT(version.dwMajorVersion, 0u);
    // Vista is version 6.0, so 5.1 must give false and 10.0 true.
    EXPECT_EQ(IsVistaOrLater(), version.dwMajorVersion >= 6);
    EXPECT_EQ(IsVistaOrGreater(), version.dwMajorVersion >= 6);
}

} // namespace
} // namespace win32
} // namespace tnfoundation
