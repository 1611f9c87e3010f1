// The common shape of a source of known applications: its records in one list
// and, for the configuration-database source, its groups.
#pragma once

#include <vector>

#include "catalogue/SpecifierRecord.h"
#include "catalogue/ITarnelSpecifierMonitor.h"

class DataProvider : public sorvic::tarnel::impl::ITarnelSpecifierMonitor
{
public:
    // Clears the groups, then the records. Sources are deleted through it.
    ~DataProvider() override;

    // HasChanged and ResetChanged (the source's change test) stay pure.

    // Replaces out with a copy of the records, in order (nothing is copied
    // when out is the provider's own list); true when there are records.
    virtual bool GetSpecifiers(std::vector<SpecifierRecord>& out);
    // Appends the records of in that have no equivalent under the record
    // ordering among the records present or added before in the same call.
    virtual void AddSpecifiers(const std::vector<SpecifierRecord>& in);
    // The source's groups; each source answers in its own way.
    virtual bool GetGroups(SpecifierGroups& out) = 0;
    // Reloads the records when the change test reports a change.
    virtual bool Refresh() = 0;
    // Erases every record of the given kind; the others keep their order.
    virtual void RemoveSpecifiers(int kind);

    DataProvider(const DataProvider&) = delete;
    DataProvider& operator=(const DataProvider&) = delete;

protected:
    DataProvider() = default;

    // For a source that keeps groups: replaces out with a copy of groups
    // (nothing is copied when out is the provider's own map); true when there
    // are groups.
    bool CopyGroups(SpecifierGroups& out) const;

    // For a reload that writes its records over those of the read before
    // rather than freeing and making every string again: moves the records
    // of kind behind all others, both in their order, and answers the index
    // of the first of them.
    size_t MoveBehindOthers(int kind);
    // The record at next in records, emptied as a new record of kind (its
    // strings keep their memory), or a new one appended; next moves on.
    // Records behind the last one taken are the caller's to erase.
    static SpecifierRecord& RecordToWrite(std::vector<SpecifierRecord>& records, size_t& next, int kind);

    std::vector<SpecifierRecord> specifiers;  // in the order they were added
    SpecifierGroups groups;                   // filled by the configuration-database source only
};
