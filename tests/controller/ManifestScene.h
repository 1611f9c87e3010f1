// What the external specifier manager's tests and benchmark stand on: both
// specifiers folders below one temporary folder, the environment pointing
// there, and a connector over a real record list to merge into.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ConnectorLibs.h"
#include "catalogue/DataProvider.h"
#include "controller/TarnelExternalSpecifierManager.h"
#include "foundation/base/AutoReleasePoolScope.h"
#include "support/EnvironmentVariable.h"
#include "support/TemporaryFolder.h"

namespace manifests {

// The configuration-database source as far as the merge reaches it: the
// shared record list and nothing to reload.
class RecordList : public DataProvider
{
public:
    bool HasChanged() override;
    void ResetChanged() override;
    bool GetGroups(SpecifierGroups& out) override;
    bool Refresh() override;

    // What a reload of the database does: its records go, and the new ones
    // are appended behind those of other kinds, with no test for equivalents.
    void Reload(const std::vector<SpecifierRecord>& records);
};

// The configuration-database connector as the merge uses it.
class FakeConnector : public IRelayoConnectorLib
{
public:
    std::string GetAppPath(const char* specifier, int* kind) override;
    std::vector<SpecifierRecord> GetSpecifiers() override;
    // Counts the merges; runs duringMerge (once) before adding.
    void AddSpecifiers(const std::vector<SpecifierRecord>& records) override;
    bool Refresh() override;
    bool LaunchApp(const char* specifier, bool show, const char* arguments) override;
    void RemoveSpecifiers(int kind) override;
    int GetSpecifierKind(const char* specifier) override;

    // Records that the configuration database holds, outside any merge.
    void Seed(const std::vector<SpecifierRecord>& records);
    // The database reloaded with these records.
    void Reload(const std::vector<SpecifierRecord>& records);

    int merges = 0;
    std::function<void()> duringMerge;

private:
    RecordList records_;
};

// "specifier|kind|path" of each record, in order.
std::vector<std::string> Describe(const std::vector<SpecifierRecord>& records);
SpecifierRecord Record(const std::string& specifier, int kind, const std::string& path);

// A specifiers folder by the name of the folder the environment variable
// names, below the scene's temporary folder.
using Where = const wchar_t*;
constexpr Where kCommon = L"common";
constexpr Where kUser = L"user";

class Scene
{
public:
    struct Environment {
        bool appData = true;
        bool commonFiles = true;
        // The variables' values end in a backslash.
        bool trailingBackslash = false;
    };

    // The environment is set before the manager is made.
    Scene();
    explicit Scene(const Environment& environment);

    // The specifiers folder, without a trailing backslash.
    std::wstring Folder(Where where) const;
    // What the environment variable would name for where.
    std::wstring Top(Where where) const;
    // The specifiers folder and every missing one above it.
    void MakeFolder(Where where) const;
    void RemoveFolder(Where where) const;
    void Write(Where where, const std::wstring& name, const std::string& bytes) const;
    void Rename(Where where, const std::wstring& from, const std::wstring& to) const;
    void Delete(Where where, const std::wstring& name) const;
    void MakeSubfolder(Where where, const std::wstring& name) const;

    // One merge, told whether the connector's source reloaded; the
    // connector's records after it.
    std::vector<std::string> Merge(bool sourceReloaded = false);

    sorvic::tarnel::impl::TarnelExternalSpecifierManager& Manager() { return *manager_; }
    FakeConnector& Connector() { return connector_; }
    const tnfoundation::testing::TemporaryFolder& Root() const { return root_; }

private:
    static std::wstring Relative(Where where);

    tnfoundation::base::AutoReleasePoolScope pool_;
    tnfoundation::testing::TemporaryFolder root_;
    tnfoundation::testing::EnvironmentVariable appData_;
    tnfoundation::testing::EnvironmentVariable commonFiles_;
    std::unique_ptr<sorvic::tarnel::impl::TarnelExternalSpecifierManager,
                    decltype(&sorvic::tarnel::impl::ReleaseExternalSpecifierManager)>
        manager_;
    FakeConnector connector_;
};

}  // namespace manifests
