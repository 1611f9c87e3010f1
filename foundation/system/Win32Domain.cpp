/*
 * Turns Windows error codes into text and exceptions. The call and format functions first build a
 * message holding the code and its text, then pass it to ThrowWin32Error, whose switch picks the
 * class. Text is fetched into a stack buffer of the throwing function.
 */
#include "foundation/system/Win32Domain.h"

#include <windows.h>

#include "foundation/base/ArgumentList.h"
#include "foundation/data/ITNString.h"
#include "foundation/io/IOExceptions.h"
#include "foundation/Ref.h"
#include "foundation/system/DomainMessage.h"

namespace tnfoundation {
namespace system {

namespace {

constexpr char kDomain[] = "Win32";
constexpr uint32_t kTextCapacity = 512;
constexpr int32_t kTimedOut = 10060;  // WSAETIMEDOUT

} // namespace

const wchar_t* Win32ErrorText(uint32_t code, wchar_t* buffer, uint32_t capacity)
{
    // Inserts are ignored: a text with placeholders would otherwise read an
    // argument list that does not exist.
    DWORD count = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, capacity, nullptr);
    // The result is then a constant and not the buffer, so callers must use the returned pointer.
    if (count == 0)
        return L"N/A";
    // Works from the back: for "Denied.\r\n" count is 9, the units at 8 and 7 are zeroed, and the
    // full stop at 6 ends the loop.
    while (count > 0) {
        --count;
        if (buffer[count] != L'\r' && buffer[count] != L'\n')
            break;
        buffer[count] = L'\0';
    }
    return buffer;
}

data::ITNString* Win32ErrorString(uint32_t code)
{
    wchar_t buffer[kTextCapacity];
    return data::ITNString::Create(Win32ErrorText(code, buffer, kTextCapacity));
}

void ThrowWin32Error(data::ITNString* message, int32_t code)
{
    switch (code) {
    // This class gets the message alone, so the code reaches a handler only through the text.
    case kTimedOut:
        throw io::TNTimeOut(message);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_NO_MORE_FILES:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
        throw io::TNFileNotFound(message, kDomain, code);
    case ERROR_ACCESS_DENIED:
        throw TNAccessDenied(message, kDomain, code);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        throw io::TNFileExists(message, kDomain, code);
    case ERROR_DISK_FULL:
        throw io::TNDiskFull(message, kDomain, code);
    default:
        throw TNSysError(message, kDomain, code);
    }
}

void ThrowWin32CallError(const char* function, int32_t code)
{
    // %S takes the wide text inside the narrow format; code 5 from CreateFileW can read
    // "CreateFileW() failed <5: Access is denied.>".
    wchar_t text[kTextCapacity];
    Ref<data::ITNString> message;
    data::ITNString::Format(&message, "%s() failed <%d: %S>", function, code,
                            Win32ErrorText(static_cast<uint32_t>(code), text, kTextCapacity));
    ThrowWin32Error(message, code);
}

void ThrowWin32ErrorF(int32_t code, const char* format, ...)
{
    // Control never comes back from ThrowWin32ErrorV, so a va_end after it would not run; the list
    // sits in a local object that unwinding ends.
    base::ArgumentList list;
    va_start(list.args, format);
    ThrowWin32ErrorV(code, format, list.args);
}

void ThrowWin32ErrorV(int32_t code, const char* format, va_list args)
{
    wchar_t text[kTextCapacity];
    Ref<data::ITNString> message(FormatDomainMessage(
        format, args, " <%d: %S>", code, Win32ErrorText(static_cast<uint32_t>(code), text, kTextCapacity)));
    ThrowWin32Error(message, code);
}

} // namespace system
} // namespace tnfoundation
