/*
 * Answers a lookup by aiming the rules at the specifier, copying the source's records into
 * candidates and letting the rules narrow that copy. Lookup fixes this order, and PathOf turns its
 * three outcomes into a path and a kind. Rules and candidates stay with the connector between
 * lookups, so each lookup overwrites the state of the one before, and two on one connector must
 * not overlap. The remaining operations pass straight to the source.
 */
#include "catalogue/Connector.h"

#include <memory>

#include "catalogue/ConnectorLibs.h"
#include "catalogue/ProcessLauncher.h"

template <class Interface>
Connector<Interface>::Connector(DataProvider* source) : dataProvider(source)
{
}

template <class Interface>
Connector<Interface>::~Connector()
{
    ClearRules();
    delete dataProvider;
}

template <class Interface>
std::vector<SpecifierRecord> Connector<Interface>::GetSpecifiers()
{
    std::vector<SpecifierRecord> records;
    dataProvider->GetSpecifiers(records);
    return records;
}

template <class Interface>
void Connector<Interface>::AddSpecifiers(const std::vector<SpecifierRecord>& records)
{
    dataProvider->AddSpecifiers(records);
}

template <class Interface>
bool Connector<Interface>::Refresh()
{
    return dataProvider->Refresh();
}

template <class Interface>
void Connector<Interface>::RemoveSpecifiers(int kind)
{
    dataProvider->RemoveSpecifiers(kind);
}

template <class Interface>
void Connector<Interface>::PrepareRules(const std::string& specifier)
{
    if (specifier.empty())
        return;
    if (rules.empty())
        AddDefaultRules(specifier);
    else
        UpdateRuleTargets(specifier);
}

template <class Interface>
bool Connector<Interface>::FindMatch(SpecifierRecord& result)
{
    // Fetched anew for each lookup, because the rules cut this vector down in place; the source's
    // own list stays whole.
    dataProvider->GetSpecifiers(candidates);
    if (rules.empty() || candidates.empty())
        return false;
    for (Rule* rule : rules) {
        // The order of rules is their priority: the first success ends the search. After a failure
        // the next rule gets the same vector, as the failed one left it.
        if (rule && rule->Apply(candidates)) {
            result = candidates.front();
            return true;
        }
    }
    return false;
}

template <class Interface>
void Connector<Interface>::AddDefaultRules(const std::string& specifier)
{
    // All three or none: later lookups only re-aim the rules there are, so a
    // set left short by a failed allocation would stay short.
    std::unique_ptr<Rule> exact(new ExactMatchRule(specifier));
    std::unique_ptr<Rule> standalone(new StandaloneMatchRule(specifier));
    std::unique_ptr<Rule> latest(new LatestVersionRule(specifier));
    // With room for three more, the push_backs cannot throw, so no pointer is lost between release
    // and the list.
    rules.reserve(rules.size() + 3);
    rules.push_back(exact.release());
    rules.push_back(standalone.release());
    rules.push_back(latest.release());
}

template <class Interface>
void Connector<Interface>::ClearRules()
{
    for (Rule* rule : rules)
        delete rule;
    rules.clear();
}

template <class Interface>
void Connector<Interface>::UpdateRuleTargets(const std::string& specifier)
{
    for (Rule* rule : rules) {
        if (rule)
            rule->pattern.Reset(specifier, SpecifierKindRulePattern);
    }
}

template <class Interface>
typename Connector<Interface>::LookupResult Connector<Interface>::Lookup(const char* specifier,
                                                                         SpecifierRecord& match)
{
    // Must precede PrepareRules, whose std::string parameter cannot be built from a null pointer.
    if (!specifier || !*specifier)
        return LookupResult::NoSpecifier;
    PrepareRules(specifier);
    return FindMatch(match) ? LookupResult::Match : LookupResult::NoMatch;
}

template <class Interface>
std::string Connector<Interface>::PathOf(const char* specifier, int* kind, int missKind)
{
    SpecifierRecord match(SpecifierKindConfigDatabase);
    switch (Lookup(specifier, match)) {
    case LookupResult::NoSpecifier:
        return std::string();
    case LookupResult::NoMatch:
        // A miss still writes kind, unlike a missing specifier, so a caller that presets kind can
        // tell the two empty paths apart.
        if (kind)
            *kind = missKind;
        return std::string();
    case LookupResult::Match:
        break;
    }
    if (kind)
        *kind = match.kind;
    return match.path;
}

template <class Interface>
bool Connector<Interface>::Launch(const std::string& path, bool show, const char* arguments, bool isUWP)
{
    if (path.empty())
        return false;
    return LaunchProcess(path, arguments, !show, isUWP);
}

// The member bodies are visible only here, so each interface served needs its own instantiation to
// link.
template class Connector<IOKMConnectorLib>;
template class Connector<IRelayoConnectorLib>;
