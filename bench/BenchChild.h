// One catalogue size measured in a process of its own (the library is
// configured once per process): the count of rows on the first line of
// standard output, then one row line each as it is measured.
#pragma once

#include <string>

#include "BenchTiming.h"

namespace bench {

// 0 when every row was measured with every answer as expected. only, when
// not empty, keeps the row of that operation alone.
int RunChild(int records, const Timing& timing, const std::string& only);

}  // namespace bench
