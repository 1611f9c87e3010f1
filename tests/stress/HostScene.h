// A catalogue laid out for the library the way a host's machine holds one:
// the common and the per-user specifiers folders that the environment points
// at, the configuration-database stand-in and the installer-library stand-in
// each in a folder of its own, and the library configured with those two
// folders. The library takes one configuration per process, so a process
// lays out one scene.
#pragma once

#include <TarnelControl.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "ChildRun.h"
#include "support/EnvironmentVariable.h"
#include "support/OKMStandInCopy.h"
#include "support/TemporaryFolder.h"
#include "support/VeskStandInCopy.h"

namespace stress {

using sorvic::tarnel::api5::ITarnelController;

enum class Specifiers { Common, User };

class HostScene
{
public:
    // The built stand-ins to copy; L"" leaves that library out.
    struct Libraries
    {
        std::wstring database = L"sorvic_vesk.dll";
        std::wstring installer = L"OKM.dll";
    };

    explicit HostScene(const Libraries& libraries);
    HostScene() : HostScene(Libraries()) {}

    HostScene(const HostScene&) = delete;
    HostScene& operator=(const HostScene&) = delete;

    // Whether the library took the configuration.
    bool Configured() const { return configured_; }

    std::wstring SpecifiersFolder(Specifiers where) const;
    // Puts the manifest in place whole (no reader sees part of it) and gives
    // the folder a modification time of its own.
    void WriteManifest(Specifiers where, const std::wstring& name, const std::string& bytes);
    void DeleteManifest(Specifiers where, const std::wstring& name);
    // A modification time that the folder never had: the file system's own
    // times are too coarse to tell two changes apart within milliseconds.
    void Stamp(Specifiers where);

    // The folder whose time the configuration-database source watches.
    std::wstring WatchedDatabaseFolder() const;
    void StampDatabase();

    const tnfoundation::testing::VeskStandInCopy& Database() const { return database_; }
    const tnfoundation::testing::OKMStandInCopy& Installer() const { return installer_; }
    std::wstring DatabaseFolder() const { return root_.Child(L"database"); }
    std::wstring InstallerFolder() const { return root_.Child(L"installer"); }
    const tnfoundation::testing::TemporaryFolder& Root() const { return root_; }

    // Replaces the file by one with the bytes at once, so that a reader sees
    // the old file or the new one; retried while a reader holds it.
    void PutWhole(const std::wstring& path, const std::string& bytes);
    // Deletes it, retried while a reader holds it.
    static void DeleteFileRetried(const std::wstring& path);

private:
    void Stamp(const std::wstring& folder);

    tnfoundation::testing::TemporaryFolder root_;
    tnfoundation::testing::EnvironmentVariable commonFiles_;
    tnfoundation::testing::EnvironmentVariable appData_;
    tnfoundation::testing::VeskStandInCopy database_;
    tnfoundation::testing::OKMStandInCopy installer_;
    bool configured_;
    std::atomic<uint64_t> stamps_;
};

// The process-wide instance for a scope; Get() is null when GetInstance failed.
class Instance
{
public:
    Instance();
    ~Instance();

    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    ITarnelController* Get() const { return controller_; }
    ITarnelController* operator->() const { return controller_; }

private:
    ITarnelController* controller_;
};

// Whether the scene took its configuration and (when given) the instance
// stands; a failure of the run when not.
bool Ready(ChildRun& run, const HostScene& scene, const Instance* controller);

}  // namespace stress
