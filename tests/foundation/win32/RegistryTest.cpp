/*
 * Exercises the registry wrappers on a key that each test creates for itself under
 * HKEY_CURRENT_USER and that is deleted with its contents afterwards. Values and subkeys are
 * written through the wrappers and read back, failures are checked for type, status and a message
 * with the key's name, and change notices are tried with an event and as a blocking wait. Handles
 * sit in RegistryKeyHolder, and one test compares the process's handle count to show that they are
 * closed.
 */
#include "foundation/win32/Registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/io/IOExceptions.h"
#include "foundation/win32/RegistryKeyHolder.h"
#include "support/ExpectSysError.h"
#include "support/HandleCount.h"
#include "support/PoolTest.h"
#include "support/UTF8Text.h"

namespace tnfoundation {
namespace win32 {
namespace {

using testing::ExpectSysError;
using testing::TextOf;
using testing::WideToUTF8;

// The tests rely on this value being no open key. In messages it appears as <RegKey 0x7ff0>.
const HKEY kBadKey = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x7FF0));

// The name the failures print for an opened key.
std::string KeyName(HKEY key)
{
    // Prefix, at most eight hexadecimal digits, bracket and NUL come to 20 characters, so 32 are
    // enough. The cast keeps the low 32 bits, so a predefined key, which is sign-extended in a
    // 64-bit process, still prints as eight digits.
    char name[32];
    std::snprintf(name, sizeof name, "<RegKey 0x%x>", static_cast<unsigned>(reinterpret_cast<uintptr_t>(key)));
    return name;
}

const BYTE* Bytes(const wchar_t* text)
{
    return reinterpret_cast<const BYTE*>(text);
}

// Registry sizes are in bytes and include the closing NUL of a text: "default" has 7 units, so (7
// + 1) * 2 gives 16.
DWORD SizeOf(const wchar_t* text)
{
    return static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t));
}

// A key of this test alone below HKCU, removed with everything in it when
// the test ends.
class RegistryTest : public testing::PoolTest {
protected:
    // The process id keeps test programs that run at the same time apart, and the counter does so
    // for the tests within one of them. The path is declared before the key and so is ready when
    // the key is created from it.
    RegistryTest()
        : path_(L"Software\\TarnelControlTests\\" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter_)),
          key_(win32::RegCreateKeyEx(HKEY_CURRENT_USER, path_.c_str(), KEY_ALL_ACCESS, 0, nullptr))
    {
    }

    // The key is still open here, since members are destroyed after this body; Windows lets an
    // open key be deleted. The system's function returns a status instead of throwing, which suits
    // a destructor.
    ~RegistryTest() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()); }

    HKEY Key() const { return key_.Get(); }

    const std::wstring path_;

private:
    // Shared by the fixture objects, as GoogleTest makes a new one for each test.
    static std::atomic<int> counter_;
    const RegistryKeyHolder key_;
};

std::atomic<int> RegistryTest::counter_{0};

TEST_F(RegistryTest, RootKeysHaveShortNamesAndOthersTheirHandle)
{
    const struct {
        HKEY key;
        const wchar_t* name;
    } roots[] = {{HKEY_LOCAL_MACHINE, L"HKLM"}, {HKEY_CLASSES_ROOT, L"HKCR"}, {HKEY_CURRENT_USER, L"HKCU"},
                 {HKEY_USERS, L"HKU"}};
    for (const auto& root : roots)
        EXPECT_EQ(TextOf(RegistryKeyName(root.key)), root.name);
    const std::string expected = KeyName(Key());
    // The handle's name is plain ASCII, so widening it char by char is exact.
    EXPECT_EQ(TextOf(RegistryKeyName(Key())), std::wstring(expected.begin(), expected.end()));
    // A predefined key without a short name is printed by its number like an opened one.
    EXPECT_EQ(TextOf(RegistryKeyName(HKEY_CURRENT_CONFIG)), L"<RegKey 0x80000005>");
}

TEST_F(RegistryTest, ValuesComeBackAsWritten)
{
    const wchar_t* const text = L"\u00e9t\u00e9 \u4e2d";
    const DWORD number = 0x12345678;
    const BYTE binary[] = {0, 1, 0xFF, 0};
    // The types and sizes differ so that each has to be passed on exactly. The binary value has a
    // zero at its start and its end, which would be lost if anything treated the data as text.
    const struct {
        const wchar_t* name;
        DWORD type;
        const BYTE* data;
        DWORD size;
    } values[] = {
        {L"text", REG_SZ, Bytes(text), SizeOf(text)},
        {L"number", REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number},
        {L"binary", REG_BINARY, binary, sizeof binary},
        {L"", REG_SZ, Bytes(L"default"), SizeOf(L"default")},
        {L"empty", REG_BINARY, nullptr, 0},
    };
    // Everything is written before anything is read, so a value stored under a wrong name could
    // not pass unnoticed.
    for (const auto& value : values)
        win32::RegSetValueEx(Key(), value.name, value.type, value.data, value.size);
    for (const auto& value : values) {
        BYTE data[64] = {};
        DWORD type = 0;
        // The size goes in as the room available and comes out as the bytes stored, so it has to
        // be set anew for each value.
        DWORD size = sizeof data;
        win32::RegQueryValueEx(Key(), value.name, &type, data, &size);
        EXPECT_EQ(type, value.type);
        // Ends the test on a difference, since the next line reads as many bytes as the two sizes
        // say.
        ASSERT_EQ(size, value.size);
        EXPECT_EQ(std::vector<BYTE>(data, data + size), std::vector<BYTE>(value.data, value.data + value.size));
    }
}

TEST_F(RegistryTest, EnumerationEndsWithFalse)
{
    win32::RegSetValueEx(Key(), L"a", REG_SZ, Bytes(L"1"), SizeOf(L"1"));
    win32::RegSetValueEx(Key(), L"b", REG_SZ, Bytes(L"2"), SizeOf(L"2"));
    std::vector<std::wstring> names;
    for (DWORD index = 0;; ++index) {
        wchar_t name[16];
        // Goes in as the room in characters, NUL included, and comes out as the name's length
        // without it. Left from the round before, it would make the next name seem too long.
        DWORD length = 16;
        // The end of the values is reported as false and not as an exception, which is the loop's
        // one regular way out.
        if (!win32::RegEnumValue(Key(), index, name, &length, nullptr, nullptr, nullptr))
            break;
        names.emplace_back(name, length);
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"b"}));
    win32::RegDeleteValue(Key(), L"a");
    wchar_t name[16];
    DWORD length = 16;
    // Once a is gone, b moves from index 1 to index 0. Code that deletes while it counts upwards
    // would therefore skip values.
    EXPECT_TRUE(RegEnumValue(Key(), 0, name, &length, nullptr, nullptr, nullptr));
    EXPECT_EQ(std::wstring(name, length), L"b");
    length = 16;
    EXPECT_FALSE(RegEnumValue(Key(), 1, name, &length, nullptr, nullptr, nullptr));
}

TEST_F(RegistryTest, KeysAreOpenedCreatedAndDeleted)
{
    const RegistryKeyHolder child(
        win32::RegCreateKeyEx(Key(), L"child", KEY_ALL_ACCESS, REG_OPTION_NON_VOLATILE, nullptr));
    // Opens the child by its full path from the root, which shows that it was created below this
    // test's key.
    const RegistryKeyHolder again(win32::RegOpenKeyEx(HKEY_CURRENT_USER, (path_ + L"\\child").c_str(), KEY_READ));
    EXPECT_NE(again.Get(), nullptr);
    // Deletes the key while two handles to it are open. It can no longer be opened by name, though
    // the handles are still to be closed.
    win32::RegDeleteKey(Key(), L"child");
    ExpectSysError<io::TNFileNotFound>([&] { win32::RegOpenKeyEx(Key(), L"child", KEY_READ); }, ERROR_FILE_NOT_FOUND,
                                       "RegOpenKeyExW('" + KeyName(Key()) + "/child') failed");
}

// Every failure reports the status as its code and the key by its name.
TEST_F(RegistryTest, FailuresNameTheKeyAndTheirArgument)
{
    // Access rights belong to the handle and not to the key, so a write through this one is
    // refused although Key() may write to the same key.
    const RegistryKeyHolder readOnly(win32::RegOpenKeyEx(HKEY_CURRENT_USER, path_.c_str(), KEY_READ));
    const std::string key = KeyName(Key());
    const std::string readOnlyKey = KeyName(readOnly.Get());
    // Its 22 units and the NUL take 46 bytes, far more than the 4 bytes offered below.
    const wchar_t* const longer = L"longer than four bytes";
    win32::RegSetValueEx(Key(), L"long", REG_SZ, Bytes(longer), SizeOf(longer));
    BYTE small[4];
    DWORD size = sizeof small;
    // Room for one character and the NUL, so the name "long" cannot fit.
    wchar_t name[2];
    DWORD nameLength = 2;
    const std::string path = WideToUTF8(path_);

    ExpectSysError<io::TNFileNotFound>(
        [&] { win32::RegOpenKeyEx(HKEY_CURRENT_USER, (path_ + L"\\missing").c_str(), KEY_READ); },
        ERROR_FILE_NOT_FOUND, "RegOpenKeyExW('HKCU/" + path + "\\missing') failed");
    ExpectSysError<system::TNSysError>([] { win32::RegCreateKeyEx(kBadKey, L"sub", KEY_ALL_ACCESS, 0, nullptr); },
                                       ERROR_INVALID_HANDLE, "RegCreateKeyEx('<RegKey 0x7ff0>/sub') failed");
    // With null for type, data and size, the call asks just whether the value exists.
    ExpectSysError<io::TNFileNotFound>([&] { win32::RegQueryValueEx(Key(), L"missing", nullptr, nullptr, nullptr); },
                                       ERROR_FILE_NOT_FOUND, "RegQueryValueEx(" + key + ", 'missing') failed");
    ExpectSysError<system::TNSysError>([&] { win32::RegQueryValueEx(Key(), L"long", nullptr, small, &size); },
                                       ERROR_MORE_DATA, "RegQueryValueEx(" + key + ", 'long') failed");
    ExpectSysError<system::TNAccessDenied>(
        [&] { win32::RegSetValueEx(readOnly.Get(), L"v", REG_SZ, Bytes(L""), 2); }, ERROR_ACCESS_DENIED,
        "RegSetValueEx(" + readOnlyKey + ", 'v') failed");
    ExpectSysError<io::TNFileNotFound>([&] { win32::RegDeleteValue(Key(), L"missing"); }, ERROR_FILE_NOT_FOUND,
                                       "RegDeleteValue(" + key + ", 'missing') failed");
    ExpectSysError<io::TNFileNotFound>([&] { win32::RegDeleteKey(Key(), L"missing"); }, ERROR_FILE_NOT_FOUND,
                                       "RegDeleteKey(" + key + ", 'missing') failed");
    // The refused write above added nothing, so index 0 is "long". Its name needs 5 characters
    // where 2 are offered, and that has to be an error and not the end of the enumeration.
    ExpectSysError<system::TNSysError>(
        [&] { win32::RegEnumValue(Key(), 0, name, &nameLength, nullptr, nullptr, nullptr); }, ERROR_MORE_DATA,
        "RegEnumValue(" + key + ", <0>) failed");
    // The waiting form, given no event, has to fail at once on a bad key and not block.
    ExpectSysError<system::TNSysError>(
        [] { win32::RegNotifyChangeKeyValue(kBadKey, FALSE, REG_NOTIFY_CHANGE_LAST_SET); }, ERROR_INVALID_HANDLE,
        "RegNotifyChangeKeyValue() failed");
    ExpectSysError<io::TNFileNotFound>([&] { win32::SHDeleteEmptyKey(Key(), L"missing"); }, ERROR_FILE_NOT_FOUND,
                                       "SHDeleteEmptyKey(" + key + ", 'missing') failed");
}

TEST_F(RegistryTest, AnEventTellsOfAChange)
{
    struct EventCloser {
        void operator()(void* event) const { ::CloseHandle(event); }
    };
    // A manual-reset event that starts unsignaled, so a signal stays visible until the test looks
    // for it.
    const std::unique_ptr<void, EventCloser> event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // Must come before the write below, since only later changes are reported. With an event the
    // call returns at once.
    win32::RegNotifyChangeKeyValue(Key(), FALSE, REG_NOTIFY_CHANGE_LAST_SET, event.get());
    // A timeout of zero just looks at the state: registering alone must not signal the event.
    EXPECT_EQ(::WaitForSingleObject(event.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    const DWORD value = 1;
    win32::RegSetValueEx(Key(), L"changed", REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    // The five seconds are an upper limit; the wait ends as soon as the notice arrives.
    EXPECT_EQ(::WaitForSingleObject(event.get(), 5000), WAIT_OBJECT_0);
}

// The waiting form returns at a change that another thread makes; that
// thread changes the key until the wait is over, so that a change made
// before the wait began cannot leave it waiting.
TEST_F(RegistryTest, AWaitEndsAtAChange)
{
    std::atomic<bool> waited{false};
    const std::wstring path = path_;
    // The flag is captured by reference and so must outlive the thread, which the join below
    // ensures. The thread uses the system's functions directly, because an exception leaving it
    // would end the whole program.
    std::thread changer([&waited, path] {
        HKEY key = nullptr;
        ::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_SET_VALUE, &key);
        const RegistryKeyHolder holder(key);
        // The number grows with each round, so every write really alters the value.
        for (DWORD round = 0; !waited; ++round) {
            ::RegSetValueExW(key, L"round", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&round), sizeof round);
            ::Sleep(10);
        }
    });
    win32::RegNotifyChangeKeyValue(Key(), TRUE, REG_NOTIFY_CHANGE_LAST_SET);
    // Has to come before the join: the thread loops until it sees the flag, and joining first
    // would wait forever.
    waited = true;
    changer.join();
}

// Also when an exception leaves the holder's scope.
TEST_F(RegistryTest, HeldKeysAreClosed)
{
    // Counted after the fixture has opened its own key, so that key does not affect the
    // comparison.
    const uint32_t before = testing::ProcessHandleCount();
    for (int i = 0; i < 50; ++i) {
        try {
            const RegistryKeyHolder key(win32::RegOpenKeyEx(HKEY_CURRENT_USER, path_.c_str(), KEY_READ));
            // Even rounds leave by an exception from the missing value and odd ones by the normal
            // end of the scope, 25 of each. A holder that failed on one of the two ways would
            // leave the count well above the start.
            if (i % 2 == 0)
                win32::RegQueryValueEx(key.Get(), L"missing", nullptr, nullptr, nullptr);
        } catch (const io::TNFileNotFound&) {
        }
    }
    EXPECT_EQ(testing::ProcessHandleCount(), before);
}

// (The refusal shows with a subkey: Wine deletes a key that has values.)
TEST_F(RegistryTest, OnlyAKeyWithoutSubkeysIsDeletedAsEmpty)
{
    const RegistryKeyHolder parent(win32::RegCreateKeyEx(Key(), L"parent", KEY_ALL_ACCESS, 0, nullptr));
    const RegistryKeyHolder child(win32::RegCreateKeyEx(parent.Get(), L"child", KEY_ALL_ACCESS, 0, nullptr));
    const std::string key = KeyName(Key());
    // The refusal must leave the parent in place, since the calls below still use it.
    ExpectSysError<system::TNSysError>([&] { win32::SHDeleteEmptyKey(Key(), L"parent"); }, ERROR_KEY_HAS_CHILDREN,
                                       "SHDeleteEmptyKey(" + key + ", 'parent') failed");
    // The child goes first, through the parent's handle; after that the parent has no subkeys and
    // the call refused above succeeds.
    win32::SHDeleteEmptyKey(parent.Get(), L"child");
    win32::SHDeleteEmptyKey(Key(), L"parent");
    ExpectSysError<io::TNFileNotFound>([&] { win32::RegOpenKeyEx(Key(), L"parent", KEY_READ); }, ERROR_FILE_NOT_FOUND,
                                       "RegOpenKeyExW('" + key + "/parent') failed");
}

} // namespace
} // namespace win32
} // namespace tnfoundation
