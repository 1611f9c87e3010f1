// A host of TarnelControl.dll for the interface tests. It links the import
// library alone and sees the public header alone, as a host does, and runs in
// a process of its own, since configuration and the instance are
// process-wide:
//
//   scenario_host <script file> [<checkpoint event name>]
//
// runs the steps of the script through the exported interface and prints one
// line per answer that was not an expected one (and the figures of
// Benchmark, and a line "note: ..." for each launch it made again). Exit
// code 0 when every answer was expected, 1 when one was not, 2 when the
// script cannot be read.
//
// A script is UTF-8 text, one step a line, the fields separated by tabs:
//
//   <operation> <argument>... [-> <expected answer>...]
//
// "(null)" stands for a null pointer, "${name}" for a value that a step
// stored. With several expected answers any one of them may come; a step
// without "->" has its answer ignored. A line "Mix <operation> ..." holds a
// step for Stress to run rather than one to run now (Script.h). Each
// operation's form and answer are written above it in the file of its job:
// InterfaceSteps, FileAndEventSteps, CycleSteps, StressSteps, BenchmarkStep.
#include <windows.h>

#include <cstdio>
#include <string>

#include "Host.h"
#include "Operations.h"
#include "Script.h"

using scenario_host::Host;
using scenario_host::Step;

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2 || argc > 3)
        return 2;
    Host host;
    if (argc == 3) {
        const std::wstring name = argv[2];
        host.checkpoint.reset(::OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str()));
        host.resume.reset(::OpenEventW(SYNCHRONIZE, FALSE, (name + L"-resume").c_str()));
        if (!host.checkpoint || !host.resume)
            return 2;
    }
    bool good = true;
    const bool read = scenario_host::ReadScript(argv[1], [&](const Step& step) {
        if (step.mixed)
            host.mix.push_back(step);
        else
            good = scenario_host::RunStep(host, "line " + std::to_string(step.line), step) && good;
    });
    std::fflush(stdout);
    if (!read)
        return 2;
    return good ? 0 : 1;
}
