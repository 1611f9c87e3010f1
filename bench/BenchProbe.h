// The probe program that lookups find: started by the bench, running until
// the bench ends it or the bench ends.
#pragma once

#include <windows.h>

#include <string>

#include "BenchHandles.h"

namespace bench {

class RunningProbe
{
public:
    // Starts program (a copy of the probe program) and waits until it runs;
    // it writes its id into idFile. Id() is 0 when it did not start.
    RunningProbe(const std::wstring& program, const std::wstring& idFile);
    // Tells it to exit and waits for it.
    ~RunningProbe();
    RunningProbe(const RunningProbe&) = delete;
    RunningProbe& operator=(const RunningProbe&) = delete;

    DWORD Id() const { return id_; }

private:
    Handle ready_;
    Handle exit_;
    Handle process_;
    DWORD id_ = 0;
};

// Waits until no process runs the program of this file name (for at most
// ten seconds), so that launched programs leave the next figures alone.
void WaitUntilGone(const std::wstring& fileName);

}  // namespace bench
