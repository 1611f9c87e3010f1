// Steps that run another operation over and over.
#pragma once

#include "Host.h"

namespace scenario_host {

void AddCycleSteps(OperationTable& table);

}  // namespace scenario_host
