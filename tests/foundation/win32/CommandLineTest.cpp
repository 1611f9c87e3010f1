/*
 * Builds command lines with BuildCommandLine and AppendQuotedArgument and checks them in two ways:
 * the platform's parser must give the arguments back unchanged, or the text must match a literal
 * unit for unit. ListOf turns plain wide strings into the list that the builder takes, and Parse
 * turns a finished line back into wide strings, so a test compares two vectors. The rest covers
 * the errors raised for list items that are no strings and for a call the parser refuses.
 */
#include "foundation/win32/CommandLine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/base/TNException.h"
#include "foundation/data/List.h"
#include "foundation/data/MutableList.h"
#include "foundation/data/MutableString.h"
#include "foundation/data/Nil.h"
#include "foundation/impl/TNASCIIWrapper.h"
#include "support/ExpectSysError.h"
#include "support/PoolTest.h"
#include "support/ThrownException.h"

namespace tnfoundation {
namespace win32 {
namespace {

using data::ITNString;
using data::MutableList;
using testing::TextOf;

// The argument vector of CommandLineToArgv, given back with LocalFree.
struct LocalFreeDeleter {
    // The parser returns one block that holds both the pointers and the texts they point to, so a
    // single LocalFree releases everything.
    void operator()(wchar_t** vector) const { ::LocalFree(vector); }
};
using ArgumentVector = std::unique_ptr<wchar_t*, LocalFreeDeleter>;

// What the platform's parser reads from the command line.
std::vector<std::wstring> Parse(ITNString* commandLine)
{
    int count = 0;
    // The count is written by the same call that yields the vector, so it may be read only after
    // this line.
    const ArgumentVector vector(CommandLineToArgv(commandLine->UTF16CString(), &count));
    // Copies each text into a string of its own, because the block behind the pointers is freed
    // when this function returns.
    return std::vector<std::wstring>(vector.get(), vector.get() + count);
}

MutableList* ListOf(const std::vector<std::wstring>& texts)
{
    // Starts with no items and inserts at the current count, which appends, so the list keeps the
    // order of the vector. An empty vector gives an empty list.
    MutableList* const list = MutableList::Create(0);
    for (const std::wstring& text : texts)
        list->Insert(list->Count(), ITNString::Create(text.c_str()));
    return list;
}

// The blank inside the path matters: without quotes the parser would end the program's name at
// "C:\Program" and shift the arguments behind it.
const wchar_t kProgram[] = L"C:\\Program Files\\Tool\\tool.exe";

class CommandLineTest : public testing::PoolTest {
};

// One row of the parameter table. The name serves the test report alone; the text is what goes
// through quoting and parsing.
struct HardArgument {
    const char* name;
    const wchar_t* text;
};

// GoogleTest finds this function through the namespace of the argument's type and prints the name
// for a failing case. Without it the report would show the raw bytes of the two pointers.
void PrintTo(const HardArgument& argument, std::ostream* out)
{
    *out << argument.name;
}

class HardArguments : public testing::PoolTestWithParam<HardArgument> {
};

// Each argument stands between the program and a plain one, so that an
// argument that swallows its neighbour or is split shows.
TEST_P(HardArguments, ComeBackFromTheParserAsTheyWere)
{
    const std::vector<std::wstring> arguments = {GetParam().text, L"next"};
    ITNString* const line = BuildCommandLine(ITNString::Create(kProgram), ListOf(arguments));
    const std::vector<std::wstring> expected = {kProgram, GetParam().text, L"next"};
    EXPECT_EQ(Parse(line), expected) << TextOf(line);
}

const HardArgument kHardArguments[] = {
    {"empty", L""},
    {"one blank", L" "},
    {"blanks and a tab", L"  two\twords  "},
    {"a quote alone", L"\""},
    {"two quotes", L"\"\""},
    {"quotes inside", L"say \"hi\" now"},
    {"backslash before a quote", L"a\\\"b"},
    {"two backslashes before a quote", L"a\\\\\"b"},
    {"backslashes inside", L"C:\\a\\\\b\\c"},
    {"one trailing backslash", L"C:\\Folder\\"},
    {"two trailing backslashes", L"C:\\Folder\\\\"},
    {"three trailing backslashes", L"trail\\\\\\"},
    {"backslashes alone", L"\\\\"},
    {"quote then trailing backslash", L"\"\\"},
    {"UNC path", L"\\\\server\\share\\folder\\"},
    {"non-ASCII", L"\u00fcber \u4e2d\u6587 \U0001F600"},
};

INSTANTIATE_TEST_SUITE_P(Parser, HardArguments, ::testing::ValuesIn(kHardArguments));

TEST_F(CommandLineTest, AllHardArgumentsTogetherKeepTheirCount)
{
    // With the 16 rows of the table the parser has to return 17 entries, the program first. A
    // quoting error that does no harm beside a plain neighbour can still show here, where hard
    // arguments stand next to each other.
    std::vector<std::wstring> arguments;
    for (const HardArgument& argument : kHardArguments)
        arguments.push_back(argument.text);
    std::vector<std::wstring> expected = {kProgram};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(Parse(BuildCommandLine(ITNString::Create(kProgram), ListOf(arguments))), expected);
}

TEST_F(CommandLineTest, QuotesThePartsItAlwaysQuoted)
{
    const struct {
        const char* name;
        const wchar_t* program;
        std::vector<std::wstring> arguments;
        const wchar_t* expected;
    } cases[] = {
        {"a word, inner quotes, a folder path", kProgram, {L"word", L"say \"hi\" now", L"C:\\Folder\\"},
         L"\"C:\\Program Files\\Tool\\tool.exe\" \"word\" \"say \\\"hi\\\" now\" \"C:\\Folder\\\\\""},
        {"program alone", kProgram, {}, L"\"C:\\Program Files\\Tool\\tool.exe\""},
        {"empty argument", kProgram, {L""}, L"\"C:\\Program Files\\Tool\\tool.exe\" \"\""},
        {"backslashes inside stay single", kProgram, {L"a\\b\\\\c"},
         L"\"C:\\Program Files\\Tool\\tool.exe\" \"a\\b\\\\c\""},
        {"no program, no arguments", nullptr, {}, L""},
        {"no program", nullptr, {L"one", L"two words"}, L"\"one\" \"two words\""},
    };
    for (const auto& c : cases) {
        // A null program in the table selects the overload that takes the arguments alone; no null
        // string is handed to the other one.
        data::MutableString* const line = c.program == nullptr
                                              ? BuildCommandLine(ListOf(c.arguments))
                                              : BuildCommandLine(ITNString::Create(c.program), ListOf(c.arguments));
        EXPECT_EQ(TextOf(line), c.expected) << c.name;
    }
}

// Backslash runs and quotes on both sides of the 64-unit windows in which
// units are read from a string that has none of its own.
TEST_F(CommandLineTest, QuotesStringsWithoutUnitsOfTheirOwnAlike)
{
    // The lengths are chosen for the windows: 62 letters fill units 0 to 61, the two backslashes
    // are units 62 and 63, and the quote is unit 64, the first of the second window. The 60
    // letters after y end at unit 125, so the last two backslashes are units 126 and 127 and close
    // the second window. A backslash count that is lost between windows, or not doubled at the
    // end, changes the result.
    std::string text(62, 'x');
    text += "\\\\\"y";
    text += std::string(60, 'z');
    text += "\\\\";
    impl::TNASCIIWrapper ascii(text.c_str());
    // A precondition of the test: if this string offered its units directly, both calls below
    // could take the same path and the comparison would prove nothing.
    ASSERT_EQ(ascii.DirectChars(), nullptr);
    // Widening char by char is exact here because the text is plain ASCII.
    const std::wstring wide(text.begin(), text.end());
    data::MutableString* const fromAscii = data::MutableString::Create(0);
    AppendQuotedArgument(fromAscii, &ascii);
    data::MutableString* const fromWide = data::MutableString::Create(0);
    AppendQuotedArgument(fromWide, ITNString::Create(wide.c_str()));
    EXPECT_EQ(TextOf(fromAscii), TextOf(fromWide));
    // The argument is parsed behind a plain first word because the parser reads the program's name
    // by other rules, in which a backslash does not escape a quote.
    EXPECT_EQ(Parse(ITNString::Concat(ITNString::Create(L"p "), fromAscii)), (std::vector<std::wstring>{L"p", wide}));
}

TEST_F(CommandLineTest, AppendsToWhatTheStringHolds)
{
    // The blank before the quoted text comes from the caller: AppendQuotedArgument adds the quotes
    // and the argument but no separator.
    data::MutableString* const line = data::MutableString::Create(0);
    line->AppendUTF16CString(L"run ");
    AppendQuotedArgument(line, ITNString::Create(L"x"));
    EXPECT_EQ(TextOf(line), L"run \"x\"");
}

TEST_F(CommandLineTest, ItemsThatAreNoStringsAreRefused)
{
    // Index 0 holds a string, index 1 an object of another type, and index 2 lies just past the
    // end, so one list serves the good case and both kinds of failure.
    data::List* const list = data::List::CreateWithObjects(ITNString::Create(L"a"), data::Nil::Instance());
    EXPECT_EQ(TextOf(StringItemAt(list, 0)), L"a");
    const std::type_info& badCast = typeid(base::TNBadCast);
    const testing::Thrown thrown = testing::ThrownBy([&] { StringItemAt(list, 1); });
    EXPECT_EQ(thrown.type, badCast.name());
    EXPECT_EQ(thrown.message, L"Cannot cast <tnfoundation::data::Nil> to <tnfoundation::data::ITNString>");
    // Both builders must pass the failure of the second item on to the caller instead of returning
    // a line that lacks it.
    EXPECT_EQ(testing::ThrownBy([&] { BuildCommandLine(list); }).type, badCast.name());
    EXPECT_EQ(testing::ThrownBy([&] { BuildCommandLine(ITNString::Create(L"p"), list); }).type, badCast.name());
    EXPECT_EQ(testing::ThrownBy([&] { StringItemAt(list, 2); }).type, typeid(base::TNOutOfRange).name());
}

TEST_F(CommandLineTest, AnEmptyLineParsesAsTheProgramAndNoLineFails)
{
    int count = 0;
    // The count is all that is checked, because the path the parser supplies depends on where the
    // test program lies.
    const ArgumentVector vector(CommandLineToArgv(L"", &count));
    EXPECT_EQ(count, 1);
    testing::ExpectSysError<system::TNSysError>([] { CommandLineToArgv(L"x", nullptr); }, 87,
                                                "CommandLineToArgvW() failed");
}

} // namespace
} // namespace win32
} // namespace tnfoundation
