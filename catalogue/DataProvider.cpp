#include "catalogue/DataProvider.h"

#include <algorithm>

DataProvider::~DataProvider()
{
    groups.clear();
    specifiers.clear();
}

bool DataProvider::GetSpecifiers(std::vector<SpecifierRecord>& out)
{
    if (&out != &specifiers)
        out = specifiers;
    return !specifiers.empty();
}

void DataProvider::AddSpecifiers(const std::vector<SpecifierRecord>& in)
{
    // The own list holds nothing new for itself; appending to it while reading
    // it would also read moved memory.
    if (&in == &specifiers || in.empty())
        return;
    // Sorted indexes rather than a tree of copies: the merge after every
    // database reload adds the manifests' records again beside the database's.
    std::vector<OrderedRecord> present(specifiers.begin(), specifiers.end());
    std::sort(present.begin(), present.end());
    std::vector<OrderedRecord> incoming(in.begin(), in.end());
    // Stable: of equivalent records of in, the first in its order comes first.
    std::stable_sort(incoming.begin(), incoming.end());
    std::vector<bool> added(in.size(), false);
    size_t count = 0;
    for (auto run = incoming.begin(); run != incoming.end(); run = std::upper_bound(run, incoming.end(), *run)) {
        if (!std::binary_search(present.begin(), present.end(), *run)) {
            added[static_cast<size_t>(run->record - in.data())] = true;
            ++count;
        }
    }
    specifiers.reserve(specifiers.size() + count);
    for (size_t i = 0; i < in.size(); ++i) {
        if (added[i])
            specifiers.push_back(in[i]);
    }
}

void DataProvider::RemoveSpecifiers(int kind)
{
    specifiers.erase(std::remove_if(specifiers.begin(), specifiers.end(),
                                    [kind](const SpecifierRecord& r) { return r.kind == kind; }),
                     specifiers.end());
}

size_t DataProvider::MoveBehindOthers(int kind)
{
    const auto otherKind = [kind](const SpecifierRecord& record) { return record.kind != kind; };
    // They stand there already after every reload that no merge followed,
    // and all in front after a merge appended others behind them.
    if (std::is_partitioned(specifiers.begin(), specifiers.end(), otherKind))
        return static_cast<size_t>(std::partition_point(specifiers.begin(), specifiers.end(), otherKind) - specifiers.begin());
    const auto ofKind = [kind](const SpecifierRecord& record) { return record.kind == kind; };
    if (std::is_partitioned(specifiers.begin(), specifiers.end(), ofKind)) {
        const auto others = std::partition_point(specifiers.begin(), specifiers.end(), ofKind);
        return static_cast<size_t>(std::rotate(specifiers.begin(), others, specifiers.end()) - specifiers.begin());
    }
    return static_cast<size_t>(std::stable_partition(specifiers.begin(), specifiers.end(), otherKind) - specifiers.begin());
}

SpecifierRecord& DataProvider::RecordToWrite(std::vector<SpecifierRecord>& records, size_t& next, int kind)
{
    if (next == records.size()) {
        ++next;
        return records.emplace_back(kind);
    }
    SpecifierRecord& record = records[next++];
    for (std::string* part : {&record.name, &record.version, &record.locale, &record.group, &record.path})
        part->clear();
    record.kind = kind;
    record.isUWP = false;
    return record;
}

bool DataProvider::CopyGroups(SpecifierGroups& out) const
{
    if (&out != &groups)
        out = groups;
    return !groups.empty();
}
