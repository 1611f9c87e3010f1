/*
 * Sets up an environment in which merges of external specifiers can be run and their outcome read
 * back as text. A Scene points APPDATA and CommonProgramFiles(x86) at two folders below its
 * temporary folder and then creates the manager. Tests change the folders through the Scene's file
 * methods and call Merge, which hands the connector to the manager and describes the records the
 * connector then holds. Seeded, reloaded and merged records all go into the connector's one
 * RecordList. The constructor makes no specifiers folder, so a test that wants one calls
 * MakeFolder.
 */
#include "ManifestScene.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace manifests {

using sorvic::tarnel::impl::CreateExternalSpecifierManager;
using sorvic::tarnel::impl::ReleaseExternalSpecifierManager;

bool RecordList::HasChanged()
{
    return false;
}

void RecordList::ResetChanged()
{
}

bool RecordList::GetGroups(SpecifierGroups& out)
{
    return CopyGroups(out);
}

bool RecordList::Refresh()
{
    return false;
}

void RecordList::Reload(const std::vector<SpecifierRecord>& records)
{
    // Only the configuration-database kind is dropped, so records merged under other kinds outlive
    // a reload and stand ahead of the new ones.
    RemoveSpecifiers(SpecifierKindConfigDatabase);
    specifiers.insert(specifiers.end(), records.begin(), records.end());
}

std::string FakeConnector::GetAppPath(const char*, int*)
{
    return std::string();
}

std::vector<SpecifierRecord> FakeConnector::GetSpecifiers()
{
    std::vector<SpecifierRecord> records;
    records_.GetSpecifiers(records);
    return records;
}

void FakeConnector::AddSpecifiers(const std::vector<SpecifierRecord>& records)
{
    ++merges;
    // The callback is copied and cleared before it runs. A merge started from inside it therefore
    // finds duringMerge empty and does not recurse. That inner merge raises merges to 2 and adds
    // its records before the outer ones are added.
    if (duringMerge) {
        const std::function<void()> action = duringMerge;
        duringMerge = nullptr;
        action();
    }
    records_.AddSpecifiers(records);
}

bool FakeConnector::Refresh()
{
    return false;
}

bool FakeConnector::LaunchApp(const char*, bool, const char*)
{
    return false;
}

void FakeConnector::RemoveSpecifiers(int kind)
{
    records_.RemoveSpecifiers(kind);
}

int FakeConnector::GetSpecifierKind(const char*)
{
    return SpecifierKindNone;
}

void FakeConnector::Seed(const std::vector<SpecifierRecord>& records)
{
    // Goes straight to the record list, so seeding neither counts as a merge nor triggers
    // duringMerge.
    records_.AddSpecifiers(records);
}

void FakeConnector::Reload(const std::vector<SpecifierRecord>& records)
{
    records_.Reload(records);
}

std::vector<std::string> Describe(const std::vector<SpecifierRecord>& records)
{
    std::vector<std::string> texts;
    for (const SpecifierRecord& r : records)
        texts.push_back(r.ToString() + "|" + std::to_string(r.kind) + "|" + r.path);
    return texts;
}

SpecifierRecord Record(const std::string& specifier, int kind, const std::string& path)
{
    SpecifierRecord record(specifier, kind);
    record.path = path;
    return record;
}

Scene::Scene() : Scene(Environment())
{
}

Scene::Scene(const Environment& environment)
    : appData_(L"APPDATA", nullptr),
      commonFiles_(L"CommonProgramFiles(x86)", nullptr),
      manager_(nullptr, &ReleaseExternalSpecifierManager)
{
    const std::wstring end = environment.trailingBackslash ? L"\\" : L"";
    // A variable switched off in environment is never given a folder and keeps the null value it
    // was constructed with.
    if (environment.appData)
        appData_.Set((Top(kUser) + end).c_str());
    if (environment.commonFiles)
        commonFiles_.Set((Top(kCommon) + end).c_str());
    manager_.reset(CreateExternalSpecifierManager());
}

std::wstring Scene::Folder(Where where) const
{
    return root_.Child(Relative(where));
}

std::wstring Scene::Top(Where where) const
{
    return root_.Child(where);
}

void Scene::MakeFolder(Where where) const
{
    std::wstring level;
    // For kUser the passes give user, user\Sorvic, user\Sorvic\Tarnel and
    // user\Sorvic\Tarnel\specifiers. Levels already there are skipped, so a repeated call does no
    // harm.
    for (const wchar_t* name : {where, L"Sorvic", L"Tarnel", L"specifiers"}) {
        level += level.empty() ? name : std::wstring(L"\\") + name;
        if (!root_.Exists(level))
            root_.MakeFolder(level);
    }
}

void Scene::RemoveFolder(Where where) const
{
    root_.Remove(Relative(where));
}

void Scene::Write(Where where, const std::wstring& name, const std::string& bytes) const
{
    root_.WriteFile(Relative(where) + L"\\" + name, bytes);
}

void Scene::Rename(Where where, const std::wstring& from, const std::wstring& to) const
{
    // MoveFileW does not replace an existing file, so renaming onto a taken name fails the test.
    // The error code is fetched only on failure.
    EXPECT_TRUE(::MoveFileW((Folder(where) + L"\\" + from).c_str(), (Folder(where) + L"\\" + to).c_str()))
        << ::GetLastError();
}

void Scene::Delete(Where where, const std::wstring& name) const
{
    EXPECT_TRUE(::DeleteFileW((Folder(where) + L"\\" + name).c_str())) << ::GetLastError();
}

void Scene::MakeSubfolder(Where where, const std::wstring& name) const
{
    root_.MakeFolder(Relative(where) + L"\\" + name);
}

std::vector<std::string> Scene::Merge(bool sourceReloaded)
{
    manager_->MergeExternalSpecifiers(&connector_, sourceReloaded);
    return Describe(connector_.GetSpecifiers());
}

std::wstring Scene::Relative(Where where)
{
    return std::wstring(where) + L"\\Sorvic\\Tarnel\\specifiers";
}

}  // namespace manifests
