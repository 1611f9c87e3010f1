#include "catalogue/Rules.h"

#include <map>

namespace {

// Replaces the candidates by those that the test keeps, in their order; false
// and nothing changed when it keeps none.
template <typename Test>
bool KeepMatching(std::vector<SpecifierRecord>& candidates, Test test)
{
    std::vector<SpecifierRecord> kept;
    for (const SpecifierRecord& candidate : candidates) {
        if (test(candidate))
            kept.push_back(candidate);
    }
    if (kept.empty())
        return false;
    candidates.swap(kept);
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

    // Indices rather than copies: the map only decides, the winner is copied once.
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

    SpecifierRecord latest = candidates[fitting.rbegin()->second];
    candidates.clear();
    candidates.push_back(std::move(latest));
    return true;
}
