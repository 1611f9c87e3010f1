/*
 * Answers each call from a list file beside the DLL, bent by the faults that a second file sets
 * for that call. A call first records the length it was told and takes its number from gCalls. It
 * then gathers its faults, and reads and decodes the list only when none of them crashes, throws
 * or fixes the result. The exports at the end let a test read back the recorded count and lengths.
 */
#include "tests/standins/okm/OKMStandIn.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "catalogue/OKMEntryPoints.h"
#include "tests/standins/CrashWithAccessViolation.h"
#include "tests/standins/okm/Serve.h"
#include "tests/support/ModuleFolder.h"

namespace {

// The lengths of the first calls only, so that a long run's memory stays
// bounded.
constexpr size_t kLengthsKept = 64;
uint32_t gCalls = 0;
std::vector<uint32_t> gLengthsSeen;

// This DLL's folder, with a trailing backslash.
std::wstring OwnFolder()
{
    // An address inside this DLL finds its module whatever the file is called; the unchanged
    // reference count leaves nothing that would keep the DLL loaded.
    HMODULE self = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&OwnFolder), &self);
    return tnfoundation::testing::ModuleFolder(self);
}

// The run-time's once-guards, of a function's local static or of the
// streams' locale, leave a thread handle and an event behind for each thread
// that still lives when the DLL unloads: the folder is built as the DLL
// loads, and no stream is used.
const std::wstring gOwnFolder = OwnFolder();

struct HandleClose {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};

// The file's bytes beside this DLL; false when it cannot be read.
bool ReadBeside(const wchar_t* name, std::string& bytes)
{
    // Full sharing lets a test rewrite or delete the file while it is open here.
    const HANDLE opened = ::CreateFileW((gOwnFolder + name).c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    // Checked before the unique_ptr takes over, which treats only null as empty and would close
    // INVALID_HANDLE_VALUE.
    if (opened == INVALID_HANDLE_VALUE)
        return false;
    const std::unique_ptr<void, HandleClose> file(opened);
    bytes.clear();
    char buffer[65536];
    DWORD read = 0;
    BOOL readable;
    // ReadFile succeeds with 0 bytes at the end of the file, so readable tells a complete read
    // from a failed one.
    while ((readable = ::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) && read > 0)
        bytes.append(buffer, read);
    return readable != FALSE;
}

// The words of a line, split at blanks.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    // At the last word end is npos: substr clips to the line's end and the next search gives npos,
    // which ends the loop. Counting \r as a blank admits CRLF files.
    for (size_t start = line.find_first_not_of(" \t\r"); start != std::string::npos;) {
        const size_t end = line.find_first_of(" \t\r", start);
        words.push_back(line.substr(start, end - start));
        start = line.find_first_not_of(" \t\r", end);
    }
    return words;
}

std::wstring Decode(const std::string& bytes)
{
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        // An odd last byte is dropped: 5 bytes give (5 - 2) / 2 = 1 unit.
        std::wstring units((bytes.size() - 2) / 2, L'\0');
        for (size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                            static_cast<unsigned char>(bytes[3 + 2 * i]) << 8);
        return units;
    }
    // MultiByteToWideChar fails on a length of 0.
    if (bytes.empty())
        return std::wstring();
    const int size = static_cast<int>(bytes.size());
    std::wstring units(static_cast<size_t>(::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0)), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, &units[0], static_cast<int>(units.size()));
    return units;
}

struct Faults
{
    // A flag apart from the number, as 0 is a result, or length, that a test may ask for.
    bool answers = false;
    int32_t result = 0;
    bool setsLength = false;
    uint32_t length = 0;
    bool throws = false;
    bool crashes = false;
    bool noNul = false;
    uint32_t growth = 0;
};

// Different faults add up; of two lines setting the same number, the later wins. No file means no
// faults.
Faults FaultsOfCall(uint32_t call)
{
    Faults faults;
    std::string text;
    if (!ReadBeside(kOKMStandInFaultFile, text))
        return faults;
    for (size_t start = 0; start < text.size();) {
        // The min turns npos into the text's size, so a last line without a newline still counts.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::vector<std::string> words = Words(text.substr(start, end - start));
        start = end + 1;
        // Padding makes short lines indexable; a blank line's empty selector matches no call.
        words.resize(3);
        const std::string& selector = words[0];
        const std::string& fault = words[1];
        // 64 bits hold both a negative result and a length up to 4294967295, where Windows' long
        // would not.
        const long long number = std::strtoll(words[2].c_str(), nullptr, 10);
        if (selector != "every" && selector != std::to_string(call))
            continue;
        if (fault == "result") {
            faults.answers = true;
            faults.result = static_cast<int32_t>(number);
        } else if (fault == "length") {
            faults.setsLength = true;
            faults.length = static_cast<uint32_t>(number);
        } else if (fault == "throw") {
            faults.throws = true;
        } else if (fault == "crash") {
            faults.crashes = true;
        } else if (fault == "no-nul") {
            faults.noNul = true;
        } else if (fault == "grow") {
            faults.growth = static_cast<uint32_t>(number);
        }
    }
    return faults;
}

}  // namespace

// length must not be null, as it is read at once; buffer is touched only when the told length
// suffices.
int32_t ServeInstalledProductsList(bool, wchar_t* buffer, uint32_t* length)
{
    if (gLengthsSeen.size() < kLengthsKept)
        gLengthsSeen.push_back(*length);
    const Faults faults = FaultsOfCall(++gCalls);
    if (faults.crashes)
        CrashWithAccessViolation();
    if (faults.throws)
        throw std::runtime_error("installer stand-in fault");
    const uint32_t told = *length;
    int32_t result = faults.result;
    if (!faults.answers) {
        std::string bytes;
        if (!ReadBeside(kOKMStandInListFile, bytes))
            return kOKMStandInNoList;
        const std::wstring list = Decode(bytes) + std::wstring(faults.growth, L' ');
        // With 10 units of text, a call told 10 gets 11 back as the need; told 11, it gets the
        // text and NUL, and 10 as the length.
        const uint32_t needed = static_cast<uint32_t>(list.size()) + 1;
        if (told < needed) {
            *length = needed;
            result = kOKMBufferTooSmall;
        } else if (faults.noNul) {
            std::wstring units = list + std::wstring(told - list.size(), L' ');
            units.copy(buffer, told);
            *length = told;
            result = kOKMSuccess;
        } else {
            list.copy(buffer, list.size());
            buffer[list.size()] = L'\0';
            *length = static_cast<uint32_t>(list.size());
            result = kOKMSuccess;
        }
    }
    // Comes last to override whatever length was set above, also beside a fixed result; the early
    // return without a list skips it.
    if (faults.setsLength)
        *length = faults.length;
    return result;
}

extern "C" __declspec(dllexport) uint32_t OKMStandInCallCount()
{
    return gCalls;
}

extern "C" __declspec(dllexport) uint32_t OKMStandInLengthSeen(uint32_t call)
{
    // Refusing 0 first keeps call - 1 from wrapping around.
    if (call == 0 || call > gLengthsSeen.size())
        return UINT32_MAX;
    return gLengthsSeen[call - 1];
}

static_assert(std::is_same<decltype(OKMStandInCallCount), OKMStandInCallCountFunction>::value &&
                  std::is_same<decltype(OKMStandInLengthSeen), OKMStandInLengthSeenFunction>::value,
              "the test exports differ from the types the tests call them by");
