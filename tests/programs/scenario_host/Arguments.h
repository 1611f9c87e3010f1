// The arguments of a step as its script line gives them, and how steps read
// them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace scenario_host {

// An argument's text; none for "(null)".
using Argument = std::optional<std::string>;
using Arguments = std::vector<Argument>;

// The argument's text; a null pointer for "(null)".
const char* Text(const Arguments& arguments, size_t index);
// An argument that must be there and not be "(null)".
std::string Word(const Arguments& arguments, size_t index);
// Whether an optional argument is there and the given word.
bool Is(const Arguments& arguments, size_t index, const char* word);
// A Word as UTF-16: a path or a name for the system.
std::wstring Path(const Arguments& arguments, size_t index);

std::wstring Wide(const std::string& text);

}  // namespace scenario_host
