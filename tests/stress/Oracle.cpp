/*
 * Works out, apart from any library, which records a specifier may be answered with. A specifier
 * is cut into its parts and its version into three numbers, and Allowed then tries three match
 * rules in turn, ending at the first that keeps a record. PossibleAnswer and AllowedPaths put that
 * result in terms of paths, while Merged rests on the duplicate test in Equivalent. Nothing is
 * carried from one call to the next, but the pointers that Allowed returns lead into the caller's
 * candidates, which must outlive them.
 */
#include "Oracle.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "HostCatalogue.h"

namespace stress {

namespace {

// Compared from the first part on, so 2.10.0 comes after 2.9.5, although as text it sorts before
// it.
struct Numbers
{
    long part[3];

    bool operator==(const Numbers& other) const { return std::equal(part, part + 3, other.part); }
    bool operator<(const Numbers& other) const
    {
        return std::lexicographical_compare(part, part + 3, other.part, other.part + 3);
    }
};

// A version text's three numbers: strtol with base 0 that reads a piece to
// its end, clamped as strtol clamps a 32-bit long; missing otherwise.
Numbers VersionNumbers(const std::string& text, long missing)
{
    Numbers numbers = {{missing, missing, missing}};
    const std::vector<std::string> pieces = Pieces(text, '.');
    for (size_t i = 0; i < pieces.size() && i < 3; ++i) {
        const char* start = pieces[i].c_str();
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(start, &end, 0);
        // The whole piece must be read, or "3b" would pass as 3. Base 0 takes 0x10 as 16 and 010
        // as 8.
        if (end == start + pieces[i].size())
            numbers.part[i] = value;
    }
    return numbers;
}

// -1 fits whatever the other side holds. Records are read with 0 for missing parts, so on their
// side it arises only from a piece that itself reads as -1.
bool Fits(long wanted, long have)
{
    return wanted == have || wanted == -1 || have == -1;
}

template <class Keep>
std::vector<const Known*> Kept(const std::vector<Known>& candidates, Keep keep)
{
    std::vector<const Known*> kept;
    for (const Known& candidate : candidates) {
        if (keep(candidate))
            kept.push_back(&candidate);
    }
    return kept;
}

}  // namespace

std::vector<std::string> Pieces(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c == '\0')
            break;
        if (c != separator) {
            piece += c;
        } else if (!piece.empty()) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

std::string Printable(const std::string& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string printable = "\"";
    const size_t shown = std::min<size_t>(text.size(), 200);
    for (size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The backslash is escaped too, so that \x in a message stands for one byte and not for
        // text that held those characters.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            printable += static_cast<char>(c);
        } else {
            printable += "\\x";
            printable += digits[c >> 4];
            printable += digits[c & 15];
        }
    }
    if (shown < text.size())
        printable += "...(" + std::to_string(text.size()) + " bytes)";
    return printable + "\"";
}

std::string Describe(const Known& record)
{
    return "{name " + Printable(record.name) + ", version " + Printable(record.version) + ", locale " +
           Printable(record.locale) + ", group " + Printable(record.group) + ", path " + Printable(record.path) + "}";
}

std::string SpecifierText(const Known& record)
{
    return host::SpecifierText(record.name, record.version, record.locale, record.group);
}

Known ParseSpecifierText(const std::string& text)
{
    Known record;
    const std::vector<std::string> pieces = Pieces(text, '-');
    if (pieces.empty() || pieces.size() > 4)
        return record;
    // Position alone decides: in "app-en_US" the second piece lands in the version.
    std::string* parts[] = {&record.name, &record.version, &record.locale, &record.group};
    for (size_t i = 0; i < pieces.size(); ++i)
        *parts[i] = pieces[i];
    return record;
}

// Versions 1 and 1.0 are equivalent here, and so are "latest" and 0; the path plays no part.
bool Equivalent(const Known& a, const Known& b)
{
    return a.name == b.name && VersionNumbers(a.version, 0) == VersionNumbers(b.version, 0) &&
           a.locale == b.locale && a.group == b.group;
}

std::vector<Known> Merged(const std::vector<Known>& present, const std::vector<Known>& added)
{
    std::vector<Known> merged = present;
    for (const Known& record : added) {
        // Tested against merged and not present, so that a repeat within added is dropped as well.
        const bool known = std::any_of(merged.begin(), merged.end(),
                                       [&](const Known& other) { return Equivalent(record, other); });
        if (!known)
            merged.push_back(record);
    }
    return merged;
}

std::vector<const Known*> Allowed(const std::string& specifier, const std::vector<Known>& candidates)
{
    if (specifier.empty() || specifier[0] == '\0')
        return {};
    const Known pattern = ParseSpecifierText(specifier);
    // Missing parts are -1 here but 0 in the records, so version 1 reads as 1, -1, -1 and differs
    // from a record's 1, 0, 0. Such a short version is left to the third rule.
    const Numbers wanted = VersionNumbers(pattern.version, -1);
    std::vector<const Known*> kept = Kept(candidates, [&](const Known& c) {
        return c.name == pattern.name && VersionNumbers(c.version, 0) == wanted && c.locale == pattern.locale &&
               c.group == pattern.group;
    });
    if (!kept.empty())
        return kept;
    kept = Kept(candidates,
                [&](const Known& c) { return c.name == pattern.name && VersionNumbers(c.version, 0) == wanted; });
    if (!kept.empty())
        return kept;
    // Three readable parts ask for exactly that version; only a version with a gap goes on to the
    // third rule.
    if (std::find(wanted.part, wanted.part + 3, -1L) == wanted.part + 3)
        return {};
    kept = Kept(candidates, [&](const Known& c) {
        const Numbers have = VersionNumbers(c.version, 0);
        return c.name == pattern.name && Fits(wanted.part[0], have.part[0]) && Fits(wanted.part[1], have.part[1]) &&
               Fits(wanted.part[2], have.part[2]);
    });
    if (kept.empty())
        return kept;
    Numbers latest = VersionNumbers(kept.front()->version, 0);
    for (const Known* c : kept)
        latest = std::max(latest, VersionNumbers(c->version, 0));
    // Records tied at the latest version all stay: for "app-2", with 2.1 in two locales and 2.0 in
    // one, both of 2.1 are kept.
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const Known* c) { return !(VersionNumbers(c->version, 0) == latest); }),
               kept.end());
    return kept;
}

bool PossibleAnswer(const std::string& specifier, const std::string& path, const std::vector<Known>& stable,
                    const std::vector<Known>& changing)
{
    // The rules only narrow: nothing matches in a larger catalogue only when
    // nothing matches in the stable part, and a record may answer when it
    // answers in the stable part with it alone added.
    if (path.empty())
        return Allowed(specifier, stable).empty();
    for (const std::vector<Known>* records : {&stable, &changing}) {
        for (const Known& record : *records) {
            if (record.path != path)
                continue;
            std::vector<Known> candidates = stable;
            // Only this one is added, since another changing record could push it out with a
            // closer or later match.
            if (records == &changing)
                candidates.push_back(record);
            for (const Known* allowed : Allowed(specifier, candidates)) {
                if (allowed->path == path)
                    return true;
            }
        }
    }
    return false;
}

std::vector<std::string> AllowedPaths(const std::string& specifier, const std::vector<Known>& candidates)
{
    std::vector<std::string> paths;
    for (const Known* record : Allowed(specifier, candidates))
        paths.push_back(record->path);
    if (paths.empty())
        paths.push_back(std::string());
    return paths;
}

}  // namespace stress
