/*
 * Applies the three matching rules to small candidate lists, alone and in sequence, and checks
 * both the answer and what is left of the list. A rule that applies narrows the caller's list in
 * place and leaves its match at the front; one that does not apply must leave the list untouched,
 * since the next rule works on the same list. Tests therefore fill the list afresh after a rule
 * has applied. A version part missing from a request reads as -1, but one missing from a known
 * record reads as 0, and many expected results rest on that difference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <string>
#include <vector>

#include "catalogue/Rules.h"

namespace {

// The candidates of the rule examples, in this order, all of kind 1.
std::vector<SpecifierRecord> ExampleCandidates()
{
    // The order matters to the expected results: en_US stands before fr_FR at version 2.0.0, so it
    // comes first whenever both fit.
    std::vector<SpecifierRecord> candidates;
    for (const char* specifier : {"app-1.0.0-en_US", "app-2.0.0-en_US", "app-2.0.0-fr_FR", "app-10.1"}) {
        candidates.emplace_back(specifier, SpecifierKindConfigDatabase);
        // A path derived from the specifier lets a test tell that the surviving record kept its
        // own data.
        candidates.back().path = std::string("C:\\") + specifier + ".exe";
    }
    return candidates;
}

std::vector<std::string> Texts(const std::vector<SpecifierRecord>& records)
{
    std::vector<std::string> texts;
    for (const SpecifierRecord& r : records)
        texts.push_back(r.ToString());
    return texts;
}

// Field by field, all seven fields and the order.
void ExpectSameRecords(const std::vector<SpecifierRecord>& a, const std::vector<SpecifierRecord>& b)
{
    // The assertion leaves this function when the sizes differ, so the loop never indexes past the
    // shorter list.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].version, b[i].version);
        EXPECT_EQ(a[i].locale, b[i].locale);
        EXPECT_EQ(a[i].group, b[i].group);
        EXPECT_EQ(a[i].path, b[i].path);
        EXPECT_EQ(a[i].kind, b[i].kind);
        EXPECT_EQ(a[i].isUWP, b[i].isUWP);
    }
}

// The values from 0 upwards are the positions of the rules in Resolve, which casts its index to
// this type; keep the two in step.
enum Decider { None = -1, Exact = 0, Standalone = 1, Latest = 2 };

// The connectors' use of the rules: in order, the first that applies decides.
Decider Resolve(const std::string& specifier, std::vector<SpecifierRecord>& candidates)
{
    std::vector<std::unique_ptr<Rule>> rules;
    rules.emplace_back(new ExactMatchRule(specifier));
    rules.emplace_back(new StandaloneMatchRule(specifier));
    rules.emplace_back(new LatestVersionRule(specifier));
    for (size_t i = 0; i < rules.size(); ++i) {
        // The first success ends the search, so a later rule sees the list only when the earlier
        // ones left it whole.
        if (rules[i]->Apply(candidates))
            return static_cast<Decider>(i);
    }
    return None;
}

}  // namespace

TEST(RulesTest, PatternIsARulePatternRecord)
{
    const ExactMatchRule exact("app-2-en_US");
    const StandaloneMatchRule standalone("app-2-en_US");
    const LatestVersionRule latest("app-2-en_US");
    for (const Rule* rule : {static_cast<const Rule*>(&exact), static_cast<const Rule*>(&standalone),
                             static_cast<const Rule*>(&latest)}) {
        // "app-2-en_US" comes back as written: the missing version parts are not filled into the
        // text.
        EXPECT_EQ(rule->pattern.kind, SpecifierKindRulePattern);
        EXPECT_EQ(rule->pattern.ToString(), "app-2-en_US");
    }
}

TEST(RulesTest, ExamplesOverTheCandidateList)
{
    struct Case {
        std::string request;
        Decider decider;
        std::string match;                  // candidates[0] afterwards, when a rule applied
        std::vector<std::string> remaining; // the narrowed list
    };
    // For "app-2.0.0-de_DE" no locale is equal, so exact fails; standalone ignores the locale and
    // keeps both 2.0.0 records. "app-1.0.0" is not exact either, because the candidate has a
    // locale and the request has none. "app-x.0.0" reads as (-1, 0, 0), which fits 1.0.0 and 2.0.0
    // but not 10.1, whose second part is 1; the greatest that fits is 2.0.0, and en_US is the
    // earlier of its two records.
    const Case cases[] = {
        {"app-2.0.0-fr_FR", Exact, "app-2.0.0-fr_FR", {"app-2.0.0-fr_FR"}},
        {"app-2.0.0-de_DE", Standalone, "app-2.0.0-en_US", {"app-2.0.0-en_US", "app-2.0.0-fr_FR"}},
        {"app-1.0.0", Standalone, "app-1.0.0-en_US", {"app-1.0.0-en_US"}},
        {"app-2", Latest, "app-2.0.0-en_US", {"app-2.0.0-en_US"}},
        {"app-2.0", Latest, "app-2.0.0-en_US", {"app-2.0.0-en_US"}},
        {"app-1", Latest, "app-1.0.0-en_US", {"app-1.0.0-en_US"}},
        {"app", Latest, "app-10.1", {"app-10.1"}},         // numeric, not textual, order
        {"app-latest", Latest, "app-10.1", {"app-10.1"}},  // unreadable version: (-1, -1, -1)
        {"app-10.1", Latest, "app-10.1", {"app-10.1"}},    // (10, 1, -1): only the last rule
        {"app-10.1.0", Exact, "app-10.1", {"app-10.1"}},   // no locale, no group: exact
        {"app-x.0.0", Latest, "app-2.0.0-en_US", {"app-2.0.0-en_US"}},
        {"app-2.0.0-en_US-rl/60", Standalone, "app-2.0.0-en_US", {"app-2.0.0-en_US", "app-2.0.0-fr_FR"}},
        {"app-3", None, "", {}},
        {"app-3.0.0", None, "", {}},
        {"app-2.1", None, "", {}},
        {"other", None, "", {}},
        {"App", None, "", {}},                             // names compare byte for byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("request '" + c.request + "'");
        const std::vector<SpecifierRecord> before = ExampleCandidates();
        std::vector<SpecifierRecord> candidates = before;
        const Decider decider = Resolve(c.request, candidates);
        EXPECT_EQ(decider, c.decider);
        if (c.decider == None) {
            ExpectSameRecords(candidates, before);  // every rule left the list alone
        } else {
            // Stops the test here if the list is empty, before candidates[0] is read.
            ASSERT_FALSE(candidates.empty());
            EXPECT_EQ(candidates[0].ToString(), c.match);
            EXPECT_EQ(candidates[0].path, "C:\\" + c.match + ".exe");  // the record itself, path and all
            EXPECT_EQ(Texts(candidates), c.remaining);
        }
    }
}

// Shows what Resolve hides: for "app-2.0.0-fr_FR" the standalone rule would apply too, but there
// the exact rule wins before it is asked.
TEST(RulesTest, EachRuleAlone)
{
    struct Case {
        std::string request;
        bool exact, standalone, latest;
    };
    const Case cases[] = {
        {"app-2.0.0-fr_FR", true, true, false},   // latest: a complete version returns false at once
        {"app-2.0.0-de_DE", false, true, false},
        {"app-1.0.0", false, true, false},
        {"app-2", false, false, true},
        {"app", false, false, true},
        {"app-3", false, false, false},
        {"other", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("request '" + c.request + "'");
        const std::vector<SpecifierRecord> before = ExampleCandidates();
        std::vector<std::unique_ptr<Rule>> rules;
        rules.emplace_back(new ExactMatchRule(c.request));
        rules.emplace_back(new StandaloneMatchRule(c.request));
        rules.emplace_back(new LatestVersionRule(c.request));
        // Same order as the rules above, because one index serves both.
        const bool expected[] = {c.exact, c.standalone, c.latest};
        for (size_t i = 0; i < rules.size(); ++i) {
            SCOPED_TRACE("rule " + std::to_string(i));
            // Each rule gets its own copy, since one that applies would leave a narrowed list to
            // the next.
            std::vector<SpecifierRecord> candidates = before;
            EXPECT_EQ(rules[i]->Apply(candidates), expected[i]);
            if (!expected[i])
                ExpectSameRecords(candidates, before);
        }
    }
}

TEST(RulesTest, EmptyCandidateListNeverApplies)
{
    std::vector<SpecifierRecord> none;
    EXPECT_FALSE(ExactMatchRule("app-1.0.0").Apply(none));
    EXPECT_FALSE(StandaloneMatchRule("app-1.0.0").Apply(none));
    // "app" leaves the version open, so the false comes from the empty list and not from a
    // complete version.
    EXPECT_FALSE(LatestVersionRule("app").Apply(none));
    EXPECT_TRUE(none.empty());
}

TEST(RulesTest, ExactKeepsEveryEqualCandidateInOrder)
{
    // The request is (1, 0, 0) without a locale. The first, third and fourth records equal it; the
    // second differs in name and the last in locale. The fourth has another kind, which does not
    // count.
    std::vector<SpecifierRecord> candidates = {
        {"app-1.0.0", 1}, {"other-1.0.0", 1}, {"app-1", 1}, {"app-1.0.0", 2}, {"app-1.0.0-en_US", 1}};
    // The first and fourth records have the same specifier, so only the paths can show that their
    // order was kept.
    candidates[0].path = "first";
    candidates[3].path = "fourth";
    ExactMatchRule rule("app-1.0.0");
    ASSERT_TRUE(rule.Apply(candidates));
    ASSERT_EQ(candidates.size(), 3u);  // 'app-1' is (1, 0, 0) as a known record
    EXPECT_EQ(candidates[0].path, "first");
    // The version still reads "1", so the record was kept as it was and not rewritten as 1.0.0.
    EXPECT_EQ(candidates[1].version, "1");
    EXPECT_EQ(candidates[2].path, "fourth");
}

// The connectors copy every record into the same list at each lookup: a rule
// that narrows it leaves its storage for the next copy.
TEST(RulesTest, NarrowingKeepsTheListsStorage)
{
    struct Case {
        const char* request;
        Decider decider;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"app-2.0.0-fr_FR", Exact, {"app-2.0.0-fr_FR"}},
        {"app-2.0.0-de_DE", Standalone, {"app-2.0.0-en_US", "app-2.0.0-fr_FR"}},
        {"app", Latest, {"app-10.1"}},
        {"app-2", Latest, {"app-2.0.0-en_US"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        std::vector<SpecifierRecord> candidates = ExampleCandidates();
        // Only the address is compared later. A rule that built a new vector and swapped it in
        // would change it.
        const SpecifierRecord* storage = candidates.data();
        EXPECT_EQ(Resolve(c.request, candidates), c.decider);
        EXPECT_EQ(Texts(candidates), c.left);
        EXPECT_EQ(candidates.data(), storage);
    }
}

TEST(RulesTest, LatestKeepsTheEarliestOfEqualVersions)
{
    // Three of these read as (2, 0, 0), however many parts they spell out, and 1.5 is lower. The
    // first of the three must stay, so only a strictly greater version may replace the best so
    // far; locale and kind break no tie.
    std::vector<SpecifierRecord> candidates = {
        {"app-2.0-fr_FR", 1}, {"app-1.5", 1}, {"app-2-en_US", 4}, {"app-2.0.0-de_DE", 2}};
    LatestVersionRule rule("app");
    ASSERT_TRUE(rule.Apply(candidates));
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].ToString(), "app-2.0-fr_FR");
}

TEST(RulesTest, LatestHonoursTheGivenParts)
{
    const std::vector<SpecifierRecord> before = {
        {"app-1.9.9", 1}, {"app-2.0.5", 1}, {"app-2.1.0", 1}, {"app-2.0.7", 1}, {"app-3.0", 1}};
    struct Case {
        std::string request;
        std::string match;  // "" when the rule does not apply
    };
    // A given part must be equal and a -1 fits anything; the greatest of the fitting versions
    // wins. "app-2.0" fits 2.0.5 and 2.0.7 but not 2.1.0, so 2.0.7 is kept. "app-x.0" fits 2.0.5,
    // 2.0.7 and 3.0, which gives 3.0.
    const Case cases[] = {
        {"app", "app-3.0"},
        {"app-2", "app-2.1.0"},
        {"app-2.0", "app-2.0.7"},
        {"app-x.0", "app-3.0"},     // (-1, 0, -1)
        {"app-x.x.5", "app-2.0.5"}, // (-1, -1, 5)
        {"app-1.9", "app-1.9.9"},
        {"app-4", ""},
        {"app-2.0.5", ""},          // complete: left to the other rules
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("request '" + c.request + "'");
        std::vector<SpecifierRecord> candidates = before;
        LatestVersionRule rule(c.request);
        const bool applied = rule.Apply(candidates);
        // An empty match stands for a rule that must return false.
        EXPECT_EQ(applied, !c.match.empty());
        if (applied) {
            ASSERT_EQ(candidates.size(), 1u);
            EXPECT_EQ(candidates[0].ToString(), c.match);
        } else {
            ExpectSameRecords(candidates, before);
        }
    }
}

TEST(RulesTest, CandidateMinusOnePieceFitsAnyValue)
{
    // Only records not made from a specifier string can hold such a version.
    SpecifierRecord wild(SpecifierKindExternalManifest);
    // The fields are set directly, which bypasses the reading of a specifier string.
    wild.name = "app";
    wild.version = "2.-1";  // (2, -1, 0)
    const std::vector<SpecifierRecord> before = {{"app-2.3.0", 1}, wild};

    std::vector<SpecifierRecord> candidates = before;
    // The 7 differs from the 3 of 2.3.0 but fits the record's -1, so a -1 is a wildcard on either
    // side for this rule.
    ASSERT_TRUE(LatestVersionRule("app-x.7").Apply(candidates));  // (-1, 7, -1): only the wild one fits
    EXPECT_EQ(candidates[0].version, "2.-1");

    candidates = before;
    // The two records agree on 2, and then 3 is greater than -1.
    ASSERT_TRUE(LatestVersionRule("app-2").Apply(candidates));  // both fit: (2, 3, 0) is greater
    EXPECT_EQ(candidates[0].version, "2.3.0");

    // The exact and standalone tests compare -1 with -1.
    candidates = before;
    // The request is (2, -1, -1) and the record (2, -1, 0), so they differ in the third part: here
    // -1 is an ordinary value, not a wildcard.
    EXPECT_FALSE(StandaloneMatchRule("app-2").Apply(candidates));
    SpecifierRecord fullyWild = wild;
    // All three parts now equal those of the request "app-2", so both rules apply.
    fullyWild.version = "2.-1.-1";
    candidates = {fullyWild};
    EXPECT_TRUE(ExactMatchRule("app-2").Apply(candidates));
    // Filled again because the exact rule may have altered the list.
    candidates = {fullyWild};
    EXPECT_TRUE(StandaloneMatchRule("app-2").Apply(candidates));
}

TEST(RulesTest, ResetReaimsARule)
{
    ExactMatchRule rule("app-1.0.0-en_US");
    std::vector<SpecifierRecord> candidates = ExampleCandidates();
    ASSERT_TRUE(rule.Apply(candidates));
    EXPECT_EQ(candidates[0].ToString(), "app-1.0.0-en_US");

    // Apply works from the pattern as it stands at the call, so a rule can be reused for another
    // request without being rebuilt.
    rule.pattern.Reset("app-2.0.0-fr_FR", SpecifierKindRulePattern);
    candidates = ExampleCandidates();
    ASSERT_TRUE(rule.Apply(candidates));
    EXPECT_EQ(candidates[0].ToString(), "app-2.0.0-fr_FR");

    LatestVersionRule latest("app-1.0.0");
    candidates = ExampleCandidates();
    // The complete version makes the rule decline and leave the list whole, which is why the next
    // call can use it without a refill.
    EXPECT_FALSE(latest.Apply(candidates));
    // The same rule now applies, so whether a version is complete must not be settled once at
    // construction.
    latest.pattern.Reset("app-2", SpecifierKindRulePattern);
    ASSERT_TRUE(latest.Apply(candidates));
    EXPECT_EQ(candidates[0].ToString(), "app-2.0.0-en_US");
}

TEST(RulesTest, DeletedThroughTheBase)
{
    // The pointer deletes a derived rule through Rule, as in Resolve; without a virtual destructor
    // that would be undefined behaviour.
    std::unique_ptr<Rule> rule(new StandaloneMatchRule("app-1.0.0"));
    EXPECT_TRUE(std::has_virtual_destructor<Rule>::value);
    EXPECT_TRUE(std::is_abstract<Rule>::value);
}
