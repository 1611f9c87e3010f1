/*
 * Sets, reads and removes variables of the running process through the wrappers and checks values,
 * returned lengths and error texts. The fixture hands out prefixed names and remembers them, so
 * that its destructor can take the variables away again. The environment belongs to the whole
 * process, which is why a variable left behind could reach a later test.
 */
#include "foundation/win32/Environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "support/ExpectSysError.h"
#include "support/PoolTest.h"

namespace tnfoundation {
namespace win32 {
namespace {

using testing::ExpectSysError;

// Names of this test only, removed again when it ends.
class EnvironmentTest : public testing::PoolTest {
protected:
    // A null value removes a variable. The system's own function is called rather than the
    // wrapper, because a name that is already gone must not raise an exception in a destructor.
    ~EnvironmentTest() override
    {
        for (const std::wstring& name : names_)
            ::SetEnvironmentVariableW(name.c_str(), nullptr);
    }

    const wchar_t* Name(const std::wstring& suffix)
    {
        // The name is recorded before the variable is set, so the cleanup covers a test that stops
        // halfway.
        names_.push_back(L"TN_ENVIRONMENT_TEST_" + suffix);
        return names_.back().c_str();
    }

    // Into a buffer of the largest size a value can have (Wine reads a
    // larger size modulo 2^15 units).
    static std::wstring Read(const wchar_t* name)
    {
        std::vector<wchar_t> buffer(32767);
        // On success the length excludes the closing NUL, so the string is built from it directly
        // and an empty value gives an empty string.
        const DWORD length = GetEnvironmentVariable(name, buffer.data(), static_cast<DWORD>(buffer.size()));
        return std::wstring(buffer.data(), length);
    }

private:
    // A list, so that the names handed out stay where they are.
    std::list<std::wstring> names_;
};

TEST_F(EnvironmentTest, ValuesComeBackAsSet)
{
    const struct {
        const char* name;
        std::wstring variable;
        std::wstring value;
    } cases[] = {
        {"plain", L"PLAIN", L"value"},
        {"empty", L"EMPTY", L""},
        {"blanks and equals signs", L"BLANKS", L" a = b "},
        {"non-ASCII name and value", L"\u00dcBER_\u4e2d", L"\u00e9t\u00e9 \U0001F600"},
        {"long", L"LONG", std::wstring(32000, L'x')},
    };
    for (const auto& c : cases) {
        const wchar_t* const name = Name(c.variable);
        SetEnvironmentVariable(name, c.value.c_str());
        // An earlier failure's code must not make a good read fail.
        ::SetLastError(ERROR_ACCESS_DENIED);
        EXPECT_EQ(Read(name), c.value) << c.name;
    }
}

TEST_F(EnvironmentTest, ABufferTooSmallGetsTheSizeNeeded)
{
    const wchar_t* const name = Name(L"SIZE");
    SetEnvironmentVariable(name, L"twelve units");
    wchar_t buffer[4];
    // "twelve units" has 12 units, and the closing NUL makes 13. A result that is not below the
    // buffer's size is how a caller learns that the value did not fit; no exception is raised.
    EXPECT_EQ(GetEnvironmentVariable(name, buffer, 4), 13u);
    EXPECT_EQ(GetEnvironmentVariable(name, nullptr, 0), 13u);
}

TEST_F(EnvironmentTest, AVariableThatIsNotSetFailsWithItsName)
{
    const wchar_t* const name = Name(L"UNSET");
    // Setting the variable first makes the next line a real removal, which has to succeed without
    // an exception.
    SetEnvironmentVariable(name, L"soon gone");
    SetEnvironmentVariable(name, nullptr);
    ExpectSysError<system::TNSysError>([&] { Read(name); }, ERROR_ENVVAR_NOT_FOUND,
                                       "GetEnvironmentVariable('TN_ENVIRONMENT_TEST_UNSET') failed");
}

TEST_F(EnvironmentTest, ARefusedNameFailsWithNameAndValue)
{
    // The equals sign separates name and value in the environment, so the system refuses it here.
    // Nothing gets set, and the name needs no cleanup.
    ExpectSysError<system::TNSysError>([] { SetEnvironmentVariable(L"A=B", L"v"); }, ERROR_INVALID_PARAMETER,
                                       "SetEnvironmentVariable('A=B', 'v') failed");
}

TEST_F(EnvironmentTest, TheBlockHoldsTheVariables)
{
    const wchar_t* const name = Name(L"BLOCK");
    SetEnvironmentVariable(name, L"in the block");
    struct BlockFreer {
        void operator()(wchar_t* block) const { ::FreeEnvironmentStringsW(block); }
    };
    const std::unique_ptr<wchar_t, BlockFreer> block(GetEnvironmentStrings());
    std::vector<std::wstring> entries;
    // The block is a row of NUL-terminated entries closed by an empty one. Each step skips an
    // entry and its NUL, and the loop stops at the empty entry.
    for (const wchar_t* entry = block.get(); *entry != L'\0'; entry += std::wcslen(entry) + 1)
        entries.push_back(entry);
    // Searches the whole block, since it also holds the variables the process inherited and the
    // place of this one is not fixed.
    EXPECT_NE(std::find(entries.begin(), entries.end(), std::wstring(name) + L"=in the block"), entries.end());
}

} // namespace
} // namespace win32
} // namespace tnfoundation
