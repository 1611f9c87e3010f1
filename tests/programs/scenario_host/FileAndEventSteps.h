// Steps on the world around the calls: files, folders, events, processes and
// libraries.
#pragma once

#include "Host.h"

namespace scenario_host {

void AddFileAndEventSteps(OperationTable& table);

}  // namespace scenario_host
