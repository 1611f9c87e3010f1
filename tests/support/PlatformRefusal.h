// Process starts that Wine refuses now and then, for the tests that start
// processes. Header only, so that the scenario host, which links the
// library's import library alone, shares it.
#pragma once

#include <windows.h>

#include <cstdio>

namespace tnfoundation {
namespace testing {

// Wine's CreateProcessW fails with ERROR_INTERNAL_ERROR (1359) when the new
// process ends in Wine's own start-up, before any code of its program has
// run: it found the fixed address of the shared user data page taken ("wine:
// failed to map the shared user data: c0000018" with WINEDEBUG=err+all).
// That comes about once in a few thousand starts on a busy machine, bare
// CreateProcessW calls alike, whatever the caller asked for, and the next
// start succeeds.
constexpr DWORD kPlatformRefusal = ERROR_INTERNAL_ERROR;
constexpr int kStartAttempts = 4;

// Calls start, which answers whether it started a process and, when it did
// not, leaves the thread's last error as CreateProcessW left it, until it
// answers true. It is called again only after a false answer with the error
// kPlatformRefusal, at most kStartAttempts times in all, and each repeat is
// written to standard output as a line "note: <what>: ...". Any other false
// answer, and the last one, is the answer.
template <class Start>
bool StartDespitePlatformRefusals(const char* what, Start start)
{
    for (int attempt = 1;; ++attempt) {
        ::SetLastError(ERROR_SUCCESS);
        if (start())
            return true;
        const DWORD error = ::GetLastError();
        if (error != kPlatformRefusal || attempt == kStartAttempts)
            return false;
        std::printf("note: %s: the platform refused the process with %lu (attempt %d of %d), started again\n", what,
                    error, attempt, kStartAttempts);
        std::fflush(stdout);
    }
}

} // namespace testing
} // namespace tnfoundation
