#pragma once

#include <windows.h>

#include <cstdint>

namespace tnfoundation {
namespace data {
class ITNList;
class ITNString;
class MutableString;
} // namespace data

namespace win32 {

// Command lines built from strings so that the platform's parser gives the
// same strings back, and that parser itself.

// The list's item, null for a null item; TNBadCast for an item that is not a
// string.
data::ITNString* StringItemAt(data::ITNList* list, int32_t index);

// Appends the argument in double quotes. A quote is preceded by a backslash,
// and a run of backslashes is doubled where the parser would otherwise read
// it as escaping: before a quote and at the end.
void AppendQuotedArgument(data::MutableString* out, data::ITNString* argument);

// A new autoreleased string: the quoted program, then a blank and each quoted
// argument in list order. TNBadCast for an argument that is not a string.
data::MutableString* BuildCommandLine(data::ITNString* program, data::ITNList* arguments);
// The quoted arguments separated by one blank; empty for an empty list.
data::MutableString* BuildCommandLine(data::ITNList* arguments);

// The arguments of a command line; the caller frees the vector with LocalFree.
wchar_t** CommandLineToArgv(const wchar_t* commandLine, int* count);

} // namespace win32
} // namespace tnfoundation
