// What the interface tests stand on: a catalogue laid out below one temporary
// folder (both specifiers folders, the configuration-database and installer
// libraries' stand-ins with their data), and runs of the scenario host over
// it, each in a fresh process, since configuration and the instance are
// process-wide. The host (tests/programs/scenario_host) says what a script
// holds.
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/TemporaryFolder.h"

namespace scenario {

// The script's word for a null pointer, and the field before the answers.
extern const char kNull[];
extern const char kArrow[];

// One line of a script: the fields joined by tabs.
std::string Step(std::initializer_list<std::string> fields);

// The host's answers of the path and list operations, and its text of a list.
std::string PathAnswer(const std::string& path);
std::string ListAnswer(const std::vector<std::string>& texts);
std::string ListText(const std::vector<std::string>& texts);
extern const char kNoPath[];
extern const char kNoList[];

// What the test saw of the host at one of the script's checkpoints.
struct Look {
    std::vector<uint32_t> threads;
    uint32_t handles = 0;
    // Threads with the library's worker's name.
    size_t workers = 0;
};

struct Outcome {
    DWORD exitCode = STILL_ACTIVE;
    // One line per unexpected answer.
    std::string output;
    std::vector<Look> looks;
};

// Expects that the host ran to its end and every answer was expected.
void ExpectEveryAnswer(const Outcome& outcome);

enum class Where { Common, User };

// Environment variables for one run, in addition to the catalogue's two.
using Variables = std::vector<std::pair<std::wstring, std::wstring>>;

class Catalogue {
public:
    Catalogue();

    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    // The specifiers folder, in UTF-8 as scripts name it.
    std::string Specifiers(Where where) const;
    // The path of a file in it.
    std::string Manifest(Where where, const std::string& file) const;
    void WriteManifest(Where where, const std::string& file, const std::string& text) const;
    // A file outside both folders, for a script to copy or move in; its path.
    std::string Spare(const std::string& file, const std::string& text) const;

    // The configuration database: lines of VeskApp, behind fixed times.
    void WriteDatabase(const std::string& applications) const;
    static std::string DatabaseText(const std::string& applications);
    // The list that the installer library in the folder of that name serves.
    void WriteProducts(const std::string& list, const std::string& folder = "installer") const;
    // The fault lines that the installer library in that folder obeys.
    void WriteProductFaults(const std::string& lines, const std::string& folder = "installer") const;
    std::string DatabaseFolder() const;
    // The configuration-database library's path.
    std::string DatabaseLibrary() const;
    std::string InstallerFolder() const;
    // A further folder with an installer library, of that name; its path.
    std::string AddInstallerFolder(const std::string& name) const;
    // The folder that the configuration-database source watches.
    std::string WatchedFolder() const;

    // The step that configures both library folders.
    std::string Configure() const;
    // Runs a scenario host over the script, with the environment pointing at
    // the catalogue and the extra variables set; a host that does not end
    // within three minutes fails the test and is ended.
    Outcome Run(const std::string& script, const Variables& variables = Variables()) const;

    const tnfoundation::testing::TemporaryFolder& Root() const { return root_; }

private:
    tnfoundation::testing::TemporaryFolder root_;
};

// PATH with folder in front, for bare-name loads.
std::pair<std::wstring, std::wstring> SearchedFirst(const std::string& folder);

}  // namespace scenario
