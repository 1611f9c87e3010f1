#include "catalogue/Rules.h"

#include <cstddef>
#include <map>
#include <utility>

namespace {

// Narrows the candidates to those that the test keeps, in their order; false
// and nothing changed when it keeps none. In place, so that the list keeps
// its storage for the copy of the next lookup.
template <typename Test>
bool KeepMatching(std::vector<SpecifierRecord>& candidates, Test test)
{
    size_t kept = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (!test(candidates[i]))
            continue;
        if (kept != i)
            std::swap(candidates[kept], candidates[i]);
        ++kept;
    }
    if (kept == 0)
        return false;
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(kept), candidates.end());
    return true;
}

bool Fits(int32_t wanted, int32_t have)
{
    return wanted == have || wanted == -1 || have == -1;
}

}  // namespace

Rule::Rule(const std::string& specifier)
    : pattern(specifier, SpecifierKindRulePattern)
{
}

Rule::~Rule() = default;

ExactMatchRule::ExactMatchRule(const std::string& specifier)
    : Rule(specifier)
{
}

bool ExactMatchRule::Apply(std::vector<SpecifierRecord>& candidates)
{
    return KeepMatching(candidates, [this](const SpecifierRecord& c) { return pattern == c; });
}

StandaloneMatchRule::StandaloneMatchRule(const std::string& specifier)
    : Rule(specifier)
{
}

bool StandaloneMatchRule::Apply(std::vector<SpecifierRecord>& candidates)
{
    const VersionTriple pt = ParseVersion(pattern.version, true);
    return KeepMatching(candidates, [&](const SpecifierRecord& c) {
        return c.name == pattern.name && ParseVersion(c.version, false) == pt;
    });
}

LatestVersionRule::LatestVersionRule(const std::string& specifier)
    : Rule(specifier)
{
}

bool LatestVersionRule::Apply(std::vector<SpecifierRecord>& candidates)
{
    const VersionTriple pt = ParseVersion(pattern.version, true);
    if (pt.major != -1 && pt.minor != -1 && pt.patch != -1)
        return false;

    // Indices rather than copies: the map only decides.
    std::map<VersionTriple, size_t> fitting;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const SpecifierRecord& c = candidates[i];
        if (c.name != pattern.name)
            continue;
        const VersionTriple ct = ParseVersion(c.version, false);
        if (Fits(pt.major, ct.major) && Fits(pt.minor, ct.minor) && Fits(pt.patch, ct.patch))
            fitting.emplace(ct, i);  // a key already present keeps the earlier record
    }
    if (fitting.empty())
        return false;

    const size_t latest = fitting.rbegin()->second;
    if (latest != 0)
        std::swap(candidates.front(), candidates[latest]);
    candidates.erase(candidates.begin() + 1, candidates.end());
    return true;
}
