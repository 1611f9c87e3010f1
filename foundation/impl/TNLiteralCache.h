#pragma once

#include <cstdint>

namespace tnfoundation {
namespace impl {

class TNLiteral;

// The process-wide table of interned literals: 512 slots, at most 384
// literals, never emptied.
class TNLiteralCache {
public:
    static constexpr int32_t kSlots = 512;
    static constexpr int32_t kMaximumLiterals = 384;

    // The one literal for the text, which is NUL-terminated at length and
    // lives for the whole process. Never null; needs no release. The 385th
    // distinct text ends the process.
    static TNLiteral* Add(const char* text, int32_t length);
    // Number of literals made so far.
    static int32_t Count();

private:
    struct Slot;

    // Zero at load; a slot is free while its literal's text is null.
    static Slot slots_[kSlots];
    static int32_t count_;
    // Spin-lock word: 0 free, 1 held.
    static volatile long lock_;
};

} // namespace impl
} // namespace tnfoundation
