/*
 * Runs a step by looking its operation up by name, putting stored values into the arguments and
 * comparing the answer text with the expected ones. The table is built once, at the first lookup,
 * and stays unchanged, so references into it remain valid. A standard exception on the way is
 * printed as the step's failure and does not leave RunStep.
 */
#include "Operations.h"

#include <cstdio>
#include <stdexcept>

#include "BenchmarkStep.h"
#include "CycleSteps.h"
#include "FileAndEventSteps.h"
#include "InterfaceSteps.h"
#include "StressSteps.h"

namespace scenario_host {

namespace {

const OperationTable& Operations()
{
    static const OperationTable operations = [] {
        OperationTable table;
        // This group and the next add with insert, which keeps an entry already there, so a name
        // in both would stay with the first.
        AddInterfaceSteps(table);
        AddFileAndEventSteps(table);
        AddCycleSteps(table);
        AddStressSteps(table);
        AddBenchmarkStep(table);
        return table;
    }();
    return operations;
}

// The text with every "${name}" replaced by the stored value.
std::string Substituted(const Host& host, std::string text)
{
    for (size_t start = text.find("${"); start != std::string::npos; start = text.find("${", start)) {
        const size_t end = text.find('}', start);
        if (end == std::string::npos)
            break;
        const auto value = host.values.find(text.substr(start + 2, end - start - 2));
        if (value == host.values.end())
            throw std::runtime_error("nothing is stored as " + text.substr(start, end - start + 1));
        text.replace(start, end - start + 1, value->second);
        // Goes on behind the inserted value, so a "${" within it is not expanded again. With a
        // stored as "xyz", "p${a}q" becomes "pxyzq" and the search resumes at index 4.
        start += value->second.size();
    }
    return text;
}

std::string Described(const std::string& operation, const Arguments& arguments)
{
    std::string text = operation + "(";
    for (size_t i = 0; i < arguments.size(); ++i)
        text += (i ? ", " : "") + (arguments[i] ? Quoted(arguments[i]->c_str()) : std::string("NULL"));
    return text + ")";
}

}  // namespace

const Operation& Named(const std::string& name)
{
    const auto found = Operations().find(name);
    if (found == Operations().end())
        throw std::runtime_error("no such operation");
    return found->second;
}

bool RunStep(Host& host, const std::string& where, const Step& step)
{
    std::string answer;
    std::string wanted;
    try {
        const Operation& run = Named(step.operation);
        Arguments substituted;
        for (const Argument& argument : step.arguments)
            substituted.push_back(argument ? Argument(Substituted(host, *argument)) : argument);
        answer = run(host, substituted);
        // Without expected answers the operation has still run, and an exception from it still
        // fails the step.
        if (step.expected.empty())
            return true;
        for (const std::string& one : step.expected) {
            // Filled in after the run, so an expected answer can use a value that this very step
            // stored.
            const std::string possible = Substituted(host, one);
            if (answer == possible)
                return true;
            wanted += (wanted.empty() ? "" : " or ") + possible;
        }
    } catch (const std::exception& error) {
        std::printf("%s: %s: %s\n", where.c_str(), Described(step.operation, step.arguments).c_str(), error.what());
        return false;
    }
    std::printf("%s: %s -> %s, expected %s\n", where.c_str(), Described(step.operation, step.arguments).c_str(),
                answer.c_str(), wanted.c_str());
    return false;
}

}  // namespace scenario_host
