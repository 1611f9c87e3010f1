// Steps that call the library's exported interface and answer what it gave back.
#pragma once

#include "Host.h"

namespace scenario_host {

void AddInterfaceSteps(OperationTable& table);

}  // namespace scenario_host
