// What the answers of the library must be, worked out from the catalogue a
// campaign laid out, apart from the library's own code: the specifier-string
// form of a record, the merge's duplicate test and the three match rules.
#pragma once

#include <string>
#include <vector>

namespace stress {

// One application as a campaign laid it out.
struct Known
{
    std::string name;
    std::string version;
    std::string locale;
    std::string group;
    std::string path;
};

// The non-empty runs of text between separators, up to its first NUL.
std::vector<std::string> Pieces(const std::string& text, char separator);

// The record's parts and path for a message, bytes outside printable ASCII
// as \xNN.
std::string Describe(const Known& record);
// The same for one text.
std::string Printable(const std::string& text);

// name[-version[-locale[-group]]], up to the first empty part; "" without a name.
std::string SpecifierText(const Known& record);
// The parts a specifier string names (the path empty): its pieces between
// runs of "-", up to its first NUL; all empty for none or five and more.
Known ParseSpecifierText(const std::string& text);
// Whether two records order as one: the same name, version numbers (missing
// parts 0), locale and group.
bool Equivalent(const Known& a, const Known& b);
// present followed by the records of added that are equivalent to none
// before them, as the merge of manifests keeps them.
std::vector<Known> Merged(const std::vector<Known>& present, const std::vector<Known>& added);

// The records among candidates that the rules may answer specifier with (the
// first rule that applies decides; among the records it keeps the library
// takes the first in its own order, which the campaign does not know); empty
// when no rule applies or the specifier is empty.
std::vector<const Known*> Allowed(const std::string& specifier, const std::vector<Known>& candidates);

// Whether path ("" for no answer) is an answer the rules may give for
// specifier while the catalogue holds every record of stable and any of
// changing.
bool PossibleAnswer(const std::string& specifier, const std::string& path, const std::vector<Known>& stable,
                    const std::vector<Known>& changing);

// The answers that specifier may get from candidates: their paths, or the one
// empty text when nothing matches.
std::vector<std::string> AllowedPaths(const std::string& specifier, const std::vector<Known>& candidates);

}  // namespace stress
