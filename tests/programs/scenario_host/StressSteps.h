// Steps that run the script's Mix steps on many threads at once, while a file
// comes and goes.
#pragma once

#include "Host.h"

namespace scenario_host {

void AddStressSteps(OperationTable& table);

}  // namespace scenario_host
