// Records as texts a test compares whole.
#pragma once

#include <string>
#include <vector>

#include "catalogue/SpecifierRecord.h"

// name;version;locale;group;kind;path of each record, in order.
std::vector<std::string> RecordFields(const std::vector<SpecifierRecord>& records);
