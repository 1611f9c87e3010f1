/*
 * Reads a script line by line and hands each step to the callback as soon as it is parsed, so a
 * step can take effect before the next line is parsed. One Step object is reused for all lines, so
 * a callback that keeps a step must copy it.
 */
#include "Script.h"

#include <algorithm>
#include <fstream>

namespace scenario_host {

namespace {

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    // The rest after the last tab is a field even when empty, so there is always a first field for
    // ReadStep to look at.
    fields.push_back(line.substr(start));
    return fields;
}

// The step of a line without its line end; false for an empty line.
bool ReadStep(const std::string& line, size_t number, Step& step)
{
    if (line.empty())
        return false;
    std::vector<std::string> fields = Split(line);
    step = Step();
    step.line = number;
    step.mixed = fields[0] == "Mix";
    if (step.mixed)
        fields.erase(fields.begin());
    auto field = fields.begin();
    if (field != fields.end())
        step.operation = *field++;
    const auto arrow = std::find(field, fields.end(), "->");
    for (; field < arrow; ++field)
        step.arguments.push_back(*field == "(null)" ? Argument() : Argument(*field));
    // A "->" with nothing after it leaves the list empty, just as a line without "->" does.
    if (arrow != fields.end())
        step.expected.assign(arrow + 1, fields.end());
    return true;
}

}  // namespace

bool ReadScript(const wchar_t* path, const std::function<void(const Step&)>& each)
{
    std::ifstream script(path, std::ios::binary);
    if (!script)
        return false;
    size_t number = 0;
    Step step;
    for (std::string line; std::getline(script, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (ReadStep(line, number, step))
            each(step);
    }
    return true;
}

}  // namespace scenario_host
