// The step that prints the figures of the library's lookups beside the system
// work they cannot avoid.
#pragma once

#include "Host.h"

namespace scenario_host {

void AddBenchmarkStep(OperationTable& table);

}  // namespace scenario_host
