// What a faulty library does at its worst: an access violation, a structured
// exception that no C++ handler catches. Header-only, for the stand-ins.
#pragma once

#include <cstdint>
#include <cstdlib>

// Kept where the compiler cannot see that it is 0, so the write stays a
// plain write through a null pointer instead of a trap instruction.
inline volatile uintptr_t gNowhere = 0;

[[noreturn]] inline void CrashWithAccessViolation()
{
    *reinterpret_cast<volatile int*>(gNowhere) = 0;
    std::abort();  // not reached
}
