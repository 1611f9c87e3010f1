// The operations that a script's steps name, and running a step.
#pragma once

#include <string>

#include "Host.h"
#include "Script.h"

namespace scenario_host {

// The operation of that name; throws when there is none.
const Operation& Named(const std::string& name);

// Runs one step, "${name}" in its arguments and expected answers replaced by
// the value a step stored; false, with a line printed, when its answer was
// not an expected one or it could not be run.
bool RunStep(Host& host, const std::string& where, const Step& step);

}  // namespace scenario_host
