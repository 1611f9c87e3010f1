// Exports of the configuration-database stand-in that only tests call,
// reached with GetProcAddress.
#pragma once

// Calls of the entry point named entry since the library loaded or the last clear.
typedef int VeskStandInCallCountFunction(const char* entry);
// The names of the entry points called since then, in order, each followed by
// a blank; valid until the next call into the library.
typedef const char* VeskStandInCallOrderFunction();
typedef void VeskStandInClearCallsFunction();
// Sessions opened and not yet closed.
typedef int VeskStandInOpenSessionsFunction();
