#include "catalogue/DataProvider.h"

#include <algorithm>
#include <set>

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
    if (&in == &specifiers)
        return;
    std::set<SpecifierRecord> present(specifiers.begin(), specifiers.end());
    for (const SpecifierRecord& record : in) {
        if (present.insert(record).second)
            specifiers.push_back(record);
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
