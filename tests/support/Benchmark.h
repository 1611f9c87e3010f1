#pragma once

#include <windows.h>

namespace tnfoundation {
namespace testing {

// Mean time of one call of body over calls calls, in nanoseconds.
template <class Body>
double NanosecondsPerCall(int calls, Body body)
{
    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    for (int i = 0; i < calls; ++i)
        body();
    ::QueryPerformanceCounter(&end);
    return static_cast<double>(end.QuadPart - start.QuadPart) * 1e9 / static_cast<double>(frequency.QuadPart) / calls;
}

} // namespace testing
} // namespace tnfoundation
