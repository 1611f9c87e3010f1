// The library's answers as values, each copy given back at once through its
// own release operation. Where an answer breaks the interface's contract (a
// true without a path, a list without its count), wrong says so.
#pragma once

#include <TarnelControl.h>

#include <string>
#include <vector>

#include "Oracle.h"

namespace stress {

using sorvic::tarnel::api5::ITarnelController;

// GetTargetSpecifiers or, with ex, GetTargetSpecifiersEx.
std::vector<std::string> TargetSpecifiers(ITarnelController& controller, bool ex, std::string& wrong);
// GetAppPath or GetAppPathEx; "" when it answers false.
std::string AppPath(ITarnelController& controller, const char* specifier, bool ex, std::string& wrong);

// The texts in byte order, for comparing lists whose order is not fixed.
std::vector<std::string> Sorted(std::vector<std::string> texts);
// The records' specifier strings in byte order: what the lists must hold.
std::vector<std::string> SortedSpecifierTexts(const std::vector<Known>& records);
// The texts for a message.
std::string Joined(const std::vector<std::string>& texts);

}  // namespace stress
