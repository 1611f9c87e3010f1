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

bool DataProvider::CopyGroups(SpecifierGroups& out) const
{
    if (&out != &groups)
        out = groups;
    return !groups.empty();
}
