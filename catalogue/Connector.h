// What the two connectors share: a source, the three match rules made once
// and re-aimed at each request, and the candidate list the rules narrow.
#pragma once

#include <string>
#include <vector>

#include "catalogue/DataProvider.h"
#include "catalogue/Rules.h"
#include "catalogue/SpecifierRecord.h"

// Interface is the connector interface served; the source's own operations
// are handed to it unchanged.
template <class Interface>
class Connector : public Interface
{
public:
    // Deletes the rules in order, then the source.
    ~Connector() override;
    Connector(const Connector&) = delete;
    Connector& operator=(const Connector&) = delete;

    std::vector<SpecifierRecord> GetSpecifiers() override;
    void AddSpecifiers(const std::vector<SpecifierRecord>& records) override;
    bool Refresh() override;
    void RemoveSpecifiers(int kind) override;

    // Creates the three rules for a first non-empty specifier, later only
    // re-aims them; an empty specifier does nothing.
    void PrepareRules(const std::string& specifier);
    // Candidates = a copy of the source's records, narrowed by the first rule
    // that applies; result = the first that remains. False, result untouched,
    // when there are no rules or candidates or no rule applies.
    bool FindMatch(SpecifierRecord& result);

    // Appends a new set of the three rules, whatever is there already; all
    // three or, when one cannot be made, none.
    void AddDefaultRules(const std::string& specifier);
    // Deletes every rule.
    void ClearRules();
    // Re-aims every rule at specifier.
    void UpdateRuleTargets(const std::string& specifier);

protected:
    // Takes ownership of source.
    explicit Connector(DataProvider* source);

    enum class LookupResult { NoSpecifier, NoMatch, Match };
    // The lookup shared by every query: NoSpecifier for a null or empty
    // specifier (nothing else happens), else the rules over the source's
    // records; match holds the matched record when it answers Match.
    LookupResult Lookup(const char* specifier, SpecifierRecord& match);
    // The matched path ("" for none); kind (when not null) receives the
    // matched record's kind or missKind, and is left alone for no specifier.
    std::string PathOf(const char* specifier, int* kind, int missKind);
    // Starts path with arguments, minimised unless show; false for no path.
    static bool Launch(const std::string& path, bool show, const char* arguments, bool isUWP);

    std::vector<SpecifierRecord> candidates;  // scratch storage of FindMatch
    DataProvider* dataProvider;
    std::vector<Rule*> rules;
};
