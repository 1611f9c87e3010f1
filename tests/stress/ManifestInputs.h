// Specifier manifests for the campaigns: a valid manifest made from random
// parts, dressed in ways that keep its record (declarations, comments, byte
// order marks, unknown elements and attributes, entities, duplicates after
// the first, white space, nesting, long values), then often mutated: in ways
// that must lose the record (a bad format version, a missing or oversize
// required element, truncation, UTF-16, 1 MiB and more), or at random (byte
// flips, insertions, deletions, splices, deep nesting, odd references), where
// any answer but a crash, a hang or a leak will do.
#pragma once

#include <cstdint>
#include <string>

#include "Oracle.h"
#include "StressRandom.h"

namespace stress {

struct ManifestInput
{
    enum class Expect { Record, None, Any };
    Expect expect = Expect::Any;
    // With Record: what a binary read of bytes gives.
    Known record;
    std::string bytes;
    // How the input was made, for the failure file.
    std::string steps;
};

ManifestInput MakeManifestInput(Random& random);

// The record as a text-mode read gives it: a carriage return before a line
// feed is gone. Inputs with Record carry no character reference to a
// carriage return, so that only raw line ends change.
Known TextModeRecord(const Known& record);

// The input of that seed with how it was made, for a failure file.
std::string DescribeManifestInput(uint64_t inputSeed);

}  // namespace stress
