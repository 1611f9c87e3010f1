// Match rules: each narrows a list of candidate records to those that answer
// a request. The connectors try Exact, Standalone and LatestVersion in that
// order; the first rule that applies decides, and the match is the first
// remaining candidate.
#pragma once

#include <string>
#include <vector>

#include "catalogue/SpecifierRecord.h"

class Rule
{
public:
    // The request, of kind SpecifierKindRulePattern: its missing or unreadable
    // version parts are -1, meaning any value. Re-aimed by the owner with
    // pattern.Reset(specifier, SpecifierKindRulePattern).
    SpecifierRecord pattern;

    explicit Rule(const std::string& specifier);
    virtual ~Rule();

    // True when the rule applies; the candidates are then narrowed in place.
    // False leaves the candidates exactly as they were.
    virtual bool Apply(std::vector<SpecifierRecord>& candidates) = 0;

    Rule(const Rule&) = delete;
    Rule& operator=(const Rule&) = delete;
};

// Keeps the candidates equal to the pattern (name, full version, locale, group).
class ExactMatchRule : public Rule
{
public:
    explicit ExactMatchRule(const std::string& specifier);
    bool Apply(std::vector<SpecifierRecord>& candidates) override;
};

// Keeps the candidates of the pattern's name and version, whatever their
// locale and group.
class StandaloneMatchRule : public Rule
{
public:
    explicit StandaloneMatchRule(const std::string& specifier);
    bool Apply(std::vector<SpecifierRecord>& candidates) override;
};

// For a request that leaves a version part open: the candidate of that name
// with the greatest version that fits the parts given; the earliest of equal
// versions.
class LatestVersionRule : public Rule
{
public:
    explicit LatestVersionRule(const std::string& specifier);
    bool Apply(std::vector<SpecifierRecord>& candidates) override;
};
