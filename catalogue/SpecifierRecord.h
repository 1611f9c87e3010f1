// Specifier records: one known application, or one request pattern, and its
// specifier-string form name[-version[-locale[-group]]].
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// Where a record comes from.
enum SpecifierKind : int32_t
{
    SpecifierKindConfigDatabase = 1,    // configuration database; what Reset stores before parsing
    SpecifierKindExternalManifest = 2,  // specifier manifest
    SpecifierKindRulePattern = 3,       // pattern of a match rule: missing version parts are wildcards
    SpecifierKindInstalledProducts = 4, // installed-products list
    SpecifierKindNone = 0x7FFFFFFF,     // never stored in a record: "no kind" answer of a lookup
};

// A version text read as three signed integers, major first.
struct VersionTriple
{
    int32_t major;
    int32_t minor;
    int32_t patch;
};

bool operator==(const VersionTriple& a, const VersionTriple& b);
bool operator!=(const VersionTriple& a, const VersionTriple& b);
// Lexicographic, major first, as signed integers.
bool operator<(const VersionTriple& a, const VersionTriple& b);

// Group name -> specifier strings of the group's entries, both in byte order.
using SpecifierGroups = std::map<std::string, std::set<std::string>>;

class SpecifierRecord
{
public:
    std::string name;
    std::string version;
    std::string locale;
    std::string group;
    std::string path;  // never part of a specifier string
    int32_t kind;      // a SpecifierKind
    bool isUWP;

    // All strings empty, the given kind, isUWP false.
    explicit SpecifierRecord(int kind = SpecifierKindConfigDatabase);
    // All strings empty, isUWP false, then Parse(specifier, kind).
    SpecifierRecord(const std::string& specifier, int kind);

    // Empties the five strings (their memory given back), kind 1 and isUWP
    // false, then Parse(specifier, kind).
    void Reset(const std::string& specifier, int kind);
    // Splits on "-" (empty pieces dropped): 1 to 4 pieces fill name, version,
    // locale, group in that order; 0 or 5 and more pieces assign no string.
    // Stores the kind in every case; path and isUWP are not touched.
    void Parse(const std::string& specifier, int kind);

    // name[-version[-locale[-group]]], up to the first empty part; "" when the
    // name is empty.
    std::string ToString() const;

    // The record's version as a triple: missing or unreadable parts are -1 in a
    // rule pattern, 0 in any other record.
    VersionTriple Triple() const;

    // Equal names, triples (each by its own kind), locales and groups.
    bool operator==(const SpecifierRecord& other) const;
    // Name, then triple, then locale, then group (bytes compared unsigned).
    bool operator<(const SpecifierRecord& other) const;
};

// Up to three "."-separated integers (empty pieces dropped, later pieces
// ignored), each read by ParseInt; a missing or unreadable part is -1 with
// wildcard, else 0.
VersionTriple ParseVersion(const std::string& text, bool wildcard);

// Clears pieces and fills it with the maximal runs of bytes not in delimiters.
// The text ends at its first NUL byte; either text may be one of the pieces.
void Tokenize(const std::string& text, std::vector<std::string>& pieces, const std::string& delimiters);

// strtol with base 0 (0x prefix hexadecimal, leading 0 octal), clamped to the
// signed 32-bit range; true and out set only when the whole text was read.
bool ParseInt(const std::string& text, int32_t& out);
// The same for the size bytes at text, which are followed by a "." or a NUL.
bool ParseIntIn(const char* text, size_t size, int32_t& out);

// Name of the first group (in name order) with an entry whose name, version
// text and locale equal the record's; "" when none.
std::string FindGroup(const SpecifierGroups& groups, const SpecifierRecord& record);

// FindGroup for many records over the same groups: each entry is read once,
// so a reload of the database grows with its records, not with their square.
class GroupIndex
{
public:
    // Refers to the groups' texts: they must outlive the index unchanged.
    explicit GroupIndex(const SpecifierGroups& groups);
    // FindGroup(groups, record) of the groups given.
    std::string Find(const SpecifierRecord& record) const;

private:
    // Name, version text and locale of an entry, where the entry holds them.
    using Key = std::tuple<std::string_view, std::string_view, std::string_view>;
    struct Entry
    {
        Key key;
        const std::string* group;
    };
    static int Compare(const Key& a, const Key& b);

    // Sorted by key, one entry a key: that of the first group to list it.
    std::vector<Entry> entries_;
};

// The text after the last backslash; the whole text when it holds none.
std::string FileNameFromPath(const std::string& path);
