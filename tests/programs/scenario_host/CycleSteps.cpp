#include "CycleSteps.h"

#include <cstdint>
#include <stdexcept>

#include "Operations.h"
#include "support/HandleCount.h"

namespace scenario_host {

namespace {

// Cycles <n> <answer> <operation> <argument>...: n times GetInstance, the
// operation and ReleaseInstance; answers in how many cycles the instance
// gave that answer.
std::string Cycles(Host& host, const Arguments& arguments)
{
    const unsigned long cycles = std::stoul(Word(arguments, 0));
    const std::string wanted = Word(arguments, 1);
    const Operation& operation = Named(Word(arguments, 2));
    const Arguments itsArguments(arguments.begin() + 3, arguments.end());
    unsigned long good = 0;
    for (unsigned long i = 0; i < cycles; ++i) {
        ITarnelController* controller = nullptr;
        if (ITarnelController::GetInstance(&controller) != TarnelControlSuccess || !controller)
            continue;
        host.controller = controller;
        good += operation(host, itsArguments) == wanted ? 1 : 0;
        ITarnelController::ReleaseInstance();
    }
    return std::to_string(good);
}

// HeapSteady <rounds> <bytes> <operation> <argument>...: the operation once,
// then rounds times more; "steady" when the bytes in use in the process's
// heaps grew by no more than bytes over those rounds, else by how much.
std::string HeapSteady(Host& host, const Arguments& arguments)
{
    const unsigned long rounds = std::stoul(Word(arguments, 0));
    const uint64_t limit = std::stoull(Word(arguments, 1));
    const Operation& operation = Named(Word(arguments, 2));
    const Arguments itsArguments(arguments.begin() + 3, arguments.end());
    operation(host, itsArguments);
    const uint64_t before = tnfoundation::testing::ProcessHeapBytesInUse();
    for (unsigned long i = 0; i < rounds; ++i)
        operation(host, itsArguments);
    const uint64_t after = tnfoundation::testing::ProcessHeapBytesInUse();
    if (after <= before + limit)
        return "steady";
    return "grew by " + std::to_string(after - before) + " bytes in " + std::to_string(rounds) + " rounds";
}

}  // namespace

void AddCycleSteps(OperationTable& table)
{
    table.insert({
        {"Cycles", Cycles},
        {"HeapSteady", HeapSteady},
    });
}

}  // namespace scenario_host
