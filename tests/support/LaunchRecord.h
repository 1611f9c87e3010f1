#pragma once

#include <windows.h>

#include <string>

#include "support/EnvironmentVariable.h"

namespace tnfoundation {
namespace testing {

// How a launch probe found itself started.
struct LaunchRecord {
    DWORD processId = 0;
    std::wstring commandLine;
    std::wstring folder;
    DWORD startupFlags = 0;
    DWORD showWindow = 0;
};

// Points the launch probes ("programs\\launch_probe.exe") that this process
// starts at one record file, for as long as it lives (through the
// environment, which children inherit).
class LaunchRecordFile {
public:
    explicit LaunchRecordFile(const std::wstring& path);
    // Deletes a record that nobody awaited.
    ~LaunchRecordFile();

    LaunchRecordFile(const LaunchRecordFile&) = delete;
    LaunchRecordFile& operator=(const LaunchRecordFile&) = delete;

    // The record of the probe that writes it next, once that probe has
    // ended; the file is deleted for the next one. False, with a test
    // failure, when no record comes within 20 seconds.
    bool Await(LaunchRecord* record) const;

private:
    std::wstring path_;
    EnvironmentVariable variable_;
};

} // namespace testing
} // namespace tnfoundation
