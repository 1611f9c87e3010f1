// Reading a script: UTF-8 text, one step a line, the fields separated by tabs,
//
//   [Mix] <operation> <argument>... [-> <expected answer>...]
//
// "(null)" stands for a null pointer. With several expected answers any one
// of them may come; a step without "->" has its answer ignored. "Mix" makes
// the line a step for Stress to run rather than one to run now.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Arguments.h"

namespace scenario_host {

struct Step {
    size_t line = 0;
    bool mixed = false;
    std::string operation;
    Arguments arguments;
    std::vector<std::string> expected;
};

// Calls each with the steps of the script file in their order, as it reads
// them; false when the file cannot be read.
bool ReadScript(const wchar_t* path, const std::function<void(const Step&)>& each);

}  // namespace scenario_host
