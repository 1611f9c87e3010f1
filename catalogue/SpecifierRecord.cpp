#include "catalogue/SpecifierRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

bool operator==(const VersionTriple& a, const VersionTriple& b)
{
    return a.major == b.major && a.minor == b.minor && a.patch == b.patch;
}

bool operator!=(const VersionTriple& a, const VersionTriple& b)
{
    return !(a == b);
}

bool operator<(const VersionTriple& a, const VersionTriple& b)
{
    if (a.major != b.major)
        return a.major < b.major;
    if (a.minor != b.minor)
        return a.minor < b.minor;
    return a.patch < b.patch;
}

SpecifierRecord::SpecifierRecord(int kind)
    : kind(kind), isUWP(false)
{
}

SpecifierRecord::SpecifierRecord(const std::string& specifier, int kind)
    : kind(kind), isUWP(false)
{
    Parse(specifier, kind);
}

void SpecifierRecord::Reset(const std::string& specifier, int kind)
{
    // Emptied by giving the memory back, not by clear(), which keeps it: the
    // rules are re-aimed at every request for the life of an instance, and
    // one long request would stay in them.
    for (std::string* part : {&name, &version, &locale, &group, &path})
        std::string().swap(*part);
    this->kind = SpecifierKindConfigDatabase;
    isUWP = false;
    Parse(specifier, kind);
}

void SpecifierRecord::Parse(const std::string& specifier, int kind)
{
    this->kind = kind;
    std::string* parts[] = {&name, &version, &locale, &group};
    // The specifier may be one of the parts, which change below.
    for (const std::string* part : parts) {
        if (part == &specifier)
            return Parse(std::string(specifier), kind);
    }
    // The pieces that Tokenize on "-" would give, found where they stand
    // before any part is written: a database reload parses every
    // application's specifier.
    const char* starts[5];
    size_t sizes[5];
    size_t count = 0;
    for (const char* p = specifier.c_str(); count < 5;) {
        p += std::strspn(p, "-");
        const size_t run = std::strcspn(p, "-");
        if (run == 0)
            break;
        starts[count] = p;
        sizes[count++] = run;
        p += run;
    }
    if (count == 0 || count > 4)
        return;
    for (size_t i = 0; i < count; ++i)
        parts[i]->assign(starts[i], sizes[i]);
}

std::string SpecifierRecord::ToString() const
{
    if (name.empty())
        return std::string();
    std::string text = name;
    for (const std::string* part : {&version, &locale, &group}) {
        if (part->empty())
            break;
        text += '-';
        text += *part;
    }
    return text;
}

VersionTriple SpecifierRecord::Triple() const
{
    return ParseVersion(version, kind == SpecifierKindRulePattern);
}

bool SpecifierRecord::operator==(const SpecifierRecord& other) const
{
    return name == other.name && Triple() == other.Triple() && locale == other.locale
        && group == other.group;
}

bool SpecifierRecord::operator<(const SpecifierRecord& other) const
{
    // std::string compares through char_traits<char>, which orders bytes as
    // unsigned values with a proper prefix first.
    if (int c = name.compare(other.name))
        return c < 0;
    const VersionTriple mine = Triple();
    const VersionTriple theirs = other.Triple();
    if (mine != theirs)
        return mine < theirs;
    if (int c = locale.compare(other.locale))
        return c < 0;
    return group.compare(other.group) < 0;
}

VersionTriple ParseVersion(const std::string& text, bool wildcard)
{
    const int32_t missing = wildcard ? -1 : 0;
    VersionTriple triple = {missing, missing, missing};
    int32_t* parts[] = {&triple.major, &triple.minor, &triple.patch};
    // The pieces that Tokenize on "." would give, read where they stand: the
    // rules and the record ordering read versions at every comparison.
    const char* p = text.c_str();
    for (int32_t* part : parts) {
        p += std::strspn(p, ".");
        const size_t run = std::strcspn(p, ".");
        if (run == 0)
            break;
        ParseIntIn(p, run, *part);  // a failure keeps the default
        p += run;
    }
    return triple;
}

void Tokenize(const std::string& text, std::vector<std::string>& pieces, const std::string& delimiters)
{
    // Copies first: either text may be one of the pieces, which go now.
    const std::string source = text;
    const std::string separators = delimiters;
    pieces.clear();
    // Both texts end at their first NUL, as C strings do.
    const char* p = source.c_str();
    const char* delims = separators.c_str();
    while (*p) {
        p += std::strspn(p, delims);
        const size_t run = std::strcspn(p, delims);
        if (run == 0)
            break;
        pieces.emplace_back(p, run);
        p += run;
    }
}

bool ParseInt(const std::string& text, int32_t& out)
{
    return ParseIntIn(text.c_str(), text.size(), out);
}

bool ParseIntIn(const char* text, size_t size, int32_t& out)
{
    // long is 32 bits on Windows: strtol's own clamping is the 32-bit one.
    static_assert(sizeof(long) == sizeof(int32_t), "strtol must read 32-bit values");
    if (size == 0)
        return false;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 0);
    // Every byte must be read: this also refuses an embedded NUL, and "0x",
    // of which strtol reads the "0" alone. No number goes on over a "." or
    // a NUL, so strtol never reads past the size.
    if (end != text + size)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

GroupIndex::GroupIndex(const SpecifierGroups& groups)
{
    // One sorted array over views of the entries: a database reload indexes
    // every application's entry, and a tree of copied texts cost it a node
    // and three strings an entry.
    size_t count = 0;
    for (const auto& group : groups)
        count += group.second.size();
    entries_.reserve(count);
    for (const auto& group : groups) {
        for (const std::string& entry : group.second) {
            // The pieces as SpecifierRecord::Parse takes them: none unless
            // there are one to four.
            std::string_view pieces[3];
            size_t found = 0;
            const char* p = entry.c_str();
            for (; found < 5; ++found) {
                p += std::strspn(p, "-");
                const size_t run = std::strcspn(p, "-");
                if (run == 0)
                    break;
                if (found < 3)
                    pieces[found] = std::string_view(p, run);
                p += run;
            }
            if (found == 0 || found > 4)
                pieces[0] = pieces[1] = pieces[2] = std::string_view();
            entries_.push_back(Entry{Key{pieces[0], pieces[1], pieces[2]}, &group.first});
        }
    }
    // Groups and entries came in ascending order; the stable sort keeps the
    // first group to name a record in front of the others, which then go.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return Compare(a.key, b.key) < 0; });
    entries_.erase(std::unique(entries_.begin(), entries_.end(),
                               [](const Entry& a, const Entry& b) { return Compare(a.key, b.key) == 0; }),
                   entries_.end());
}

int GroupIndex::Compare(const Key& a, const Key& b)
{
    // One comparison a part, where the tuple's own order makes two.
    if (const int name = std::get<0>(a).compare(std::get<0>(b)))
        return name;
    if (const int version = std::get<1>(a).compare(std::get<1>(b)))
        return version;
    return std::get<2>(a).compare(std::get<2>(b));
}

std::string GroupIndex::Find(const SpecifierRecord& record) const
{
    const Key key(record.name, record.version, record.locale);
    const auto found =
        std::lower_bound(entries_.begin(), entries_.end(), key,
                         [](const Entry& entry, const Key& wanted) { return Compare(entry.key, wanted) < 0; });
    return found == entries_.end() || Compare(found->key, key) != 0 ? std::string() : *found->group;
}

std::string FindGroup(const SpecifierGroups& groups, const SpecifierRecord& record)
{
    return GroupIndex(groups).Find(record);
}

std::string FileNameFromPath(const std::string& path)
{
    const size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
