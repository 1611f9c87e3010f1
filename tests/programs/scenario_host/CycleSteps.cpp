#include "CycleSteps.h"

#include <algorithm>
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

// Windows of rounds that HeapSteady tries before it calls the heap's growth
// a leak. Another thread may take memory once, at any time (the library's
// worker, connecting to WMI after the instance is taken, takes some 100 KB
// that it holds for the instance's life): it lands in one or two windows,
// while a leak grows the heap in every window alike.
constexpr int kHeapWindows = 8;

// HeapSteady <rounds> <bytes> <operation> <argument>...: the operation once,
// then windows of rounds times more; "steady" when the bytes in use in the
// process's heaps grew by no more than bytes over one of those windows, else
// by how much they grew at least.
std::string HeapSteady(Host& host, const Arguments& arguments)
{
    const unsigned long rounds = std::stoul(Word(arguments, 0));
    const uint64_t limit = std::stoull(Word(arguments, 1));
    const Operation& operation = Named(Word(arguments, 2));
    const Arguments itsArguments(arguments.begin() + 3, arguments.end());
    operation(host, itsArguments);
    uint64_t least = UINT64_MAX;
    for (int window = 0; window < kHeapWindows; ++window) {
        const uint64_t before = tnfoundation::testing::ProcessHeapBytesInUse();
        for (unsigned long i = 0; i < rounds; ++i)
            operation(host, itsArguments);
        const uint64_t after = tnfoundation::testing::ProcessHeapBytesInUse();
        if (after <= before + limit)
            return "steady";
        least = std::min(least, after - before);
    }
    return "grew by " + std::to_string(least) + " bytes or more in each of " + std::to_string(kHeapWindows) +
           " windows of " + std::to_string(rounds) + " rounds";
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
