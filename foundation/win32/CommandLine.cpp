/*
 * Builds command lines by quoting strings for the platform's parser, and splits them with that
 * parser. Both builders quote each argument through AppendQuotedArgument, which copies units while
 * counting the current run of backslashes, since their meaning depends on whether a quote follows.
 * List items pass through StringItemAt, which checks their type.
 */
#include "foundation/win32/CommandLine.h"

#include <shellapi.h>

#include <typeinfo>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/base/TNException.h"
#include "foundation/data/ITNList.h"
#include "foundation/data/MutableString.h"
#include "foundation/impl/UnitWindow.h"
#include "foundation/win32/LastError.h"

namespace tnfoundation {
namespace win32 {

using data::ITNString;
using data::MutableString;

namespace {

void AppendBackslashes(MutableString* out, int64_t count)
{
    for (; count > 0; --count)
        out->AppendChar(L'\\');
}

// Each argument quoted, the first after a blank when blankFirst.
void AppendArguments(MutableString* out, data::ITNList* arguments, bool blankFirst)
{
    const int32_t count = arguments->Count();
    for (int32_t i = 0; i < count; ++i) {
        if (blankFirst || i > 0)
            out->AppendChar(L' ');
        // A null item comes back as null and meets the null check in AppendQuotedArgument.
        AppendQuotedArgument(out, StringItemAt(arguments, i));
    }
}

} // namespace

ITNString* StringItemAt(data::ITNList* list, int32_t index)
{
    base::CheckNotNull(list);
    ITNType* const item = list->ItemAt(index);
    if (item == nullptr)
        return nullptr;
    ITNString* const string = dynamic_cast<ITNString*>(item);
    if (string == nullptr)
        base::ThrowBadCast(typeid(ITNString), item);
    return string;
}

void AppendQuotedArgument(MutableString* out, ITNString* argument)
{
    base::CheckNotNull(out);
    base::CheckNotNull(argument);
    const int32_t length = argument->Length();
    impl::UnitWindow units(argument, data::TNRange(0, static_cast<uint64_t>(length)));
    // Quotes are added even when not needed, so an empty argument still appears, as two quotes,
    // and blanks do not split one.
    out->AppendChar(L'"');
    // The parser reads 2n backslashes before a quote as n and the quote as a
    // delimiter, 2n + 1 as n and a literal quote; elsewhere backslashes are
    // literal.
    int64_t backslashes = 0;
    for (int32_t i = 0; i < length; ++i) {
        const wchar_t unit = units.At(static_cast<uint64_t>(i));
        if (unit == L'"') {
            // The run itself is already in the output, so n + 1 more make 2n + 1: after one
            // backslash two are added, three in all, and the parser reads one backslash and a
            // literal quote.
            AppendBackslashes(out, backslashes + 1);
            backslashes = 0;
        } else {
            backslashes = unit == L'\\' ? backslashes + 1 : 0;
        }
        out->AppendChar(unit);
    }
    // Doubles a run at the end, so that the closing quote stays a delimiter; a run of 2 is written
    // as 4.
    AppendBackslashes(out, backslashes);
    out->AppendChar(L'"');
}

MutableString* BuildCommandLine(ITNString* program, data::ITNList* arguments)
{
    base::CheckNotNull(program);
    base::CheckNotNull(arguments);
    MutableString* const line = MutableString::Create(0);
    AppendQuotedArgument(line, program);
    AppendArguments(line, arguments, true);
    return line;
}

MutableString* BuildCommandLine(data::ITNList* arguments)
{
    base::CheckNotNull(arguments);
    MutableString* const line = MutableString::Create(0);
    AppendArguments(line, arguments, false);
    return line;
}

wchar_t** CommandLineToArgv(const wchar_t* commandLine, int* count)
{
    // For an empty string CommandLineToArgvW gives the path of the current executable, not an
    // empty vector.
    wchar_t** const vector = ::CommandLineToArgvW(commandLine, count);
    if (vector == nullptr)
        ThrowLastError("CommandLineToArgvW");
    return vector;
}

} // namespace win32
} // namespace tnfoundation
