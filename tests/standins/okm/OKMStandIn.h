// Stand-in for the installer library "OKM.dll", for tests.
//
// The list comes from kOKMStandInListFile beside the DLL, read at every call:
// UTF-8 text, converted; or, when the file starts with the bytes FF FE, the
// UTF-16LE units behind those two bytes as they stand (so a test can serve a
// byte-order mark, FF FE FF FE..., or unpaired surrogates). Without the file
// every call answers kOKMStandInNoList.
//
// Faults come from kOKMStandInFaultFile beside it, also read at every call:
// one fault a line, "<call> <fault> [<number>]", where <call> is "every" or
// the 1-based number of a call since the DLL was loaded; all lines that
// select a call apply to it:
//   result R   answer R without writing
//   length L   leave L in *length instead of the length it would report
//   throw      throw a C++ exception
//   crash      write through a null pointer: a structured exception, which
//              no C++ handler catches
//   no-nul     write every unit the call may write, the text and then blanks,
//              no NUL; report that many units
//   grow N     serve the list followed by N blanks
// A call that is told fewer units than the text and its NUL answer
// kOKMBufferTooSmall with the units needed; no call writes more units than it
// is told.
#pragma once

#include <cstdint>

constexpr wchar_t kOKMStandInListFile[] = L"products.xml";
constexpr wchar_t kOKMStandInFaultFile[] = L"okm-faults.txt";
constexpr int32_t kOKMStandInNoList = 2;

// Test-only exports that the system never calls.
// Calls of the entry point since the DLL was loaded.
using OKMStandInCallCountFunction = uint32_t();
constexpr const char* kOKMStandInCallCountName = "OKMStandInCallCount";
// The *length that call number call (1-based) was told; UINT32_MAX for a
// call not made or beyond the first 64.
using OKMStandInLengthSeenFunction = uint32_t(uint32_t call);
constexpr const char* kOKMStandInLengthSeenName = "OKMStandInLengthSeen";
