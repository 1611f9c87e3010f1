/*
 * Checks how Win32 codes and errno values turn into exceptions: which class is thrown for a code,
 * and which domain, code and message it carries. Expected system texts are fetched at run time
 * from FormatMessageW and strerror, not written into the tests. The two class maps, one per
 * domain, share a row type and a helper that calls the throwing function and reports the dynamic
 * type of what it caught. Tests that depend on errno set it right before the call.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>

#include "foundation/io/IOExceptions.h"
#include "foundation/system/PosixDomain.h"
#include "foundation/system/TNSysError.h"
#include "foundation/system/Win32Domain.h"
#include "support/PoolTest.h"

namespace tnfoundation {
namespace {

using testing::TextOf;

// The system's own text for a code, as the tests expect it: trailing line ends removed.
std::wstring SystemText(DWORD code)
{
    wchar_t buffer[512];
    // IGNORE_INSERTS leaves %1 and the like in the text; without it the call would look for insert
    // arguments, and none are passed.
    DWORD count = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 512, nullptr);
    // A count of 0 means the system gave no text, and the result is then the same N/A that
    // Win32ErrorText is expected to give.
    if (count == 0)
        return L"N/A";
    std::wstring text(buffer, count);
    // System messages usually end in \r\n, so the loop takes off one character per turn. The check
    // for empty comes first because back() on an empty string is undefined.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n'))
        text.pop_back();
    return text;
}

class Win32Domain : public testing::PoolTest {
};

TEST_F(Win32Domain, CallErrorNamesTheFunctionCodeAndText)
{
    try {
        system::ThrowWin32CallError("CloseHandle", 6);
        FAIL();
    } catch (const system::TNSysError& error) {
        // The handler also takes subclasses such as TNFileNotFound, so the exact class is checked
        // separately.
        EXPECT_EQ(typeid(error), typeid(system::TNSysError));
        EXPECT_STREQ(error.Domain(), "Win32");
        EXPECT_EQ(error.Code(), 6);
        EXPECT_EQ(TextOf(error.Message()), L"CloseHandle() failed <6: " + SystemText(6) + L">");
    }
}

TEST_F(Win32Domain, FormattedErrorAppendsCodeAndText)
{
    try {
        // Here %S takes a wide string inside a narrow format. The formatted text comes first in
        // the message, followed by a space and the code and system text in angle brackets.
        system::ThrowWin32ErrorF(2, "CreateFile('%S') failed", L"C:\\missing");
        FAIL();
    } catch (const io::TNFileNotFound& error) {
        EXPECT_EQ(TextOf(error.Message()), L"CreateFile('C:\\missing') failed <2: " + SystemText(2) + L">");
    }
}

TEST_F(Win32Domain, TextWithoutLineEndsOrNotAvailable)
{
    wchar_t buffer[512];
    const std::wstring text = system::Win32ErrorText(2, buffer, 512);
    EXPECT_EQ(text, SystemText(2));
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), L'\n');
    // 0x2000FFFF has bit 29 set, which Windows reserves for application-defined codes, so the
    // system has no message for it.
    EXPECT_EQ(std::wstring(system::Win32ErrorText(0x2000FFFF, buffer, 512)), L"N/A");
    EXPECT_EQ(TextOf(system::Win32ErrorString(0x2000FFFF)), L"N/A");
}

TEST_F(Win32Domain, TextWithInsertsIsLeftAsItIs)
{
    // "%1 is not a valid Win32 application." names an insert that no argument fills.
    wchar_t buffer[512];
    const std::wstring text = system::Win32ErrorText(ERROR_BAD_EXE_FORMAT, buffer, 512);
    EXPECT_NE(text.find(L"%1"), std::wstring::npos) << text;
    EXPECT_EQ(text, SystemText(ERROR_BAD_EXE_FORMAT));
}

TEST_F(Win32Domain, StringIsTheTextAutoreleased)
{
    data::ITNString* text = system::Win32ErrorString(ERROR_ACCESS_DENIED);
    EXPECT_EQ(TextOf(text), SystemText(ERROR_ACCESS_DENIED));
    // The single reference is the one the pool will release; the caller must retain the string to
    // keep it longer.
    EXPECT_EQ(ITNType::RetainCount(text), 1u);
}

TEST_F(Win32Domain, CallErrorThatTimedOutIsTimeOutWithItsMessage)
{
    try {
        system::ThrowWin32CallError("recv", 10060);
        FAIL();
    } catch (const io::TNTimeOut& error) {
        EXPECT_EQ(TextOf(error.Message()), L"recv() failed <10060: " + SystemText(10060) + L">");
    }
}

TEST_F(Win32Domain, TimeOutIsNotCaughtAsSysError)
{
    bool caughtAsTimeOut = false;
    try {
        // The inner handler gets the first chance at the exception, and FAIL would leave the test
        // there. An exception that is no TNSysError passes it and reaches the outer handler, which
        // sets the flag.
        try {
            system::ThrowWin32Error(nullptr, 10060);
        } catch (const system::TNSysError&) {
            FAIL() << "caught as TNSysError";
        }
    } catch (const io::TNTimeOut&) {
        caughtAsTimeOut = true;
    }
    EXPECT_TRUE(caughtAsTimeOut);
}

// One row of a class map: a code and the exact class its exception must have. The type is held by
// reference because type_info cannot be copied; the objects that typeid names last until the
// program ends.
struct ClassCase {
    int32_t code;
    const std::type_info& type;
};

// gtest finds this function through the argument's namespace and shows the code for a failed row;
// otherwise it would print the struct's raw bytes.
void PrintTo(const ClassCase& classCase, std::ostream* out)
{
    *out << classCase.code;
}

// Calls the thrower with a null message and returns the dynamic type of the exception, checking
// domain and code on the way. Since typeid looks at the object behind the reference, a
// TNFileNotFound caught as TNSysError is reported as TNFileNotFound. If nothing is thrown, the
// result is typeid(void), which matches no row. An exception outside TNSysError, such as
// TNTimeOut, is not caught here and fails the test.
const std::type_info& ThrownType(void (*thrower)(data::ITNString*, int32_t), int32_t code, const char* domain)
{
    try {
        thrower(nullptr, code);
    } catch (const system::TNSysError& error) {
        EXPECT_STREQ(error.Domain(), domain);
        EXPECT_EQ(error.Code(), code);
        return typeid(error);
    }
    return typeid(void);
}

class Win32ClassMap : public testing::PoolTestWithParam<ClassCase> {
};

TEST_P(Win32ClassMap, PicksTheClass)
{
    EXPECT_EQ(ThrownType(&system::ThrowWin32Error, GetParam().code, "Win32"), GetParam().type);
}

// Neighbouring codes can differ: 206 gives TNFileNotFound, 207 plain TNSysError. The value -1 must
// also come back from Code() unchanged, sign included.
const ClassCase kWin32Classes[] = {
    {2, typeid(io::TNFileNotFound)},   {3, typeid(io::TNFileNotFound)},   {15, typeid(io::TNFileNotFound)},
    {18, typeid(io::TNFileNotFound)},  {53, typeid(io::TNFileNotFound)},  {67, typeid(io::TNFileNotFound)},
    {161, typeid(io::TNFileNotFound)}, {206, typeid(io::TNFileNotFound)}, {5, typeid(system::TNAccessDenied)},
    {80, typeid(io::TNFileExists)},    {183, typeid(io::TNFileExists)},   {112, typeid(io::TNDiskFull)},
    {207, typeid(system::TNSysError)}, {1, typeid(system::TNSysError)},   {-1, typeid(system::TNSysError)},
};

INSTANTIATE_TEST_SUITE_P(Codes, Win32ClassMap, ::testing::ValuesIn(kWin32Classes));

class PosixClassMap : public testing::PoolTestWithParam<ClassCase> {
};

TEST_P(PosixClassMap, PicksTheClass)
{
    EXPECT_EQ(ThrownType(&system::ThrowPosixError, GetParam().code, "Posix"), GetParam().type);
}

// EPIPE is a plain TNSysError here; it becomes an end of file through the OrEndOfFile functions,
// tested further down.
const ClassCase kPosixClasses[] = {
    {ENOENT, typeid(io::TNFileNotFound)}, {ENOTDIR, typeid(io::TNFileNotFound)},
    {EACCES, typeid(system::TNAccessDenied)}, {EEXIST, typeid(io::TNFileExists)},
    {ENOSPC, typeid(io::TNDiskFull)}, {EIO, typeid(system::TNSysError)}, {EPIPE, typeid(system::TNSysError)},
};

INSTANTIATE_TEST_SUITE_P(Codes, PosixClassMap, ::testing::ValuesIn(kPosixClasses));

class PosixDomain : public testing::PoolTest {
};

TEST_F(PosixDomain, TextOrNotAvailable)
{
    EXPECT_STREQ(system::PosixErrorText(0), "N/A");
    EXPECT_STREQ(system::PosixErrorText(-5), "N/A");
    // _sys_nerr is the first number past the runtime's message table, so this checks the upper
    // edge.
    EXPECT_STREQ(system::PosixErrorText(_sys_nerr), "N/A");
    EXPECT_STREQ(system::PosixErrorText(ENOENT), std::strerror(ENOENT));
    // This compares pointers: two calls for one code must give the same string object, not two
    // equal ones.
    EXPECT_EQ(system::PosixErrorString(ENOENT), system::PosixErrorString(ENOENT));
}

// The runtime's text for an errno value, widened.
std::wstring PosixText(int code)
{
    // Copied at once, since strerror may overwrite its buffer on the next call.
    const std::string text = std::strerror(code);
    return std::wstring(text.begin(), text.end());
}

TEST_F(PosixDomain, StringIsTheTextAsAnImmortalLiteral)
{
    data::ITNString* text = system::PosixErrorString(EACCES);
    EXPECT_EQ(TextOf(text), PosixText(EACCES));
    EXPECT_EQ(ITNType::RetainCount(text), ITNType::kImmortalRetainCount);
}

TEST_F(PosixDomain, FormattedErrorAppendsCodeAndText)
{
    try {
        system::ThrowPosixErrorF(EACCES, "open('%s') refused", "x.txt");
        FAIL();
    } catch (const system::TNAccessDenied& error) {
        EXPECT_STREQ(error.Domain(), "Posix");
        EXPECT_EQ(error.Code(), EACCES);
        EXPECT_EQ(TextOf(error.Message()), L"open('x.txt') refused <13: " + PosixText(EACCES) + L">");
    }
}

TEST_F(PosixDomain, CallErrorUsesErrno)
{
    // ThrowPosixCallError gets no code here and takes it from errno, so nothing that could change
    // errno may come between this line and the call.
    errno = ENOENT;
    try {
        system::ThrowPosixCallError("strtol");
        FAIL();
    } catch (const io::TNFileNotFound& error) {
        const std::string expected = std::string("strtol() failed <2: ") + std::strerror(ENOENT) + ">";
        EXPECT_EQ(TextOf(error.Message()), std::wstring(expected.begin(), expected.end()));
    }
}

TEST_F(PosixDomain, BrokenPipeEndsTheInput)
{
    // Used for its address alone: the exception must give back the same source pointer.
    static int origin;
    const void* source = &origin;
    try {
        system::ThrowPosixErrorOrEndOfFile(source, nullptr, EPIPE);
        FAIL();
    } catch (const io::TNEndOfFile& error) {
        EXPECT_EQ(error.Source(), source);
    }
    // errno says EPIPE while the code passed is EIO. The passed code must win, or the failure
    // would be reported as an end of file.
    errno = EPIPE;
    try {
        system::ThrowPosixErrorOrEndOfFileF(source, EIO, "read %d", 1);
        FAIL();
    } catch (const system::TNSysError& error) {
        EXPECT_EQ(error.Code(), EIO);
    }
    errno = EPIPE;
    try {
        system::ThrowPosixErrorOrEndOfFile(source, nullptr, EIO);
        FAIL();
    } catch (const system::TNSysError& error) {
        EXPECT_EQ(typeid(error), typeid(system::TNSysError));
        EXPECT_EQ(error.Code(), EIO);
    }
    // The call form without a code reads errno, so the same EPIPE that was ignored above now gives
    // the end of file.
    errno = EPIPE;
    try {
        system::ThrowPosixCallErrorOrEndOfFile(source, "read");
        FAIL();
    } catch (const io::TNEndOfFile& error) {
        EXPECT_EQ(error.Source(), source);
        EXPECT_EQ(TextOf(error.Message()), L"read() failed <32: " + PosixText(EPIPE) + L">");
    }
    try {
        system::ThrowPosixCallErrorOrEndOfFile(source, "write", EPIPE);
        FAIL();
    } catch (const io::TNEndOfFile& error) {
        const std::string expected = std::string("write() failed <32: ") + std::strerror(EPIPE) + ">";
        EXPECT_EQ(TextOf(error.Message()), std::wstring(expected.begin(), expected.end()));
    }
}

} // namespace
} // namespace tnfoundation
