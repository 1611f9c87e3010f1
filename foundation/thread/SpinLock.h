#pragma once

#include <windows.h>

namespace tnfoundation {
namespace thread {

// A lock word (0 free, 1 held) for the few comparisons and stores of a
// process-wide table. A waiting thread spins with a pause instruction and
// yields the processor in every spin after the 32nd.
void AcquireSpinLock(volatile LONG* word);
void ReleaseSpinLock(volatile LONG* word);

// Holds a spin lock for its scope.
class SpinLockScope {
public:
    explicit SpinLockScope(volatile LONG* word) : word_(word) { AcquireSpinLock(word_); }
    ~SpinLockScope() { ReleaseSpinLock(word_); }

    SpinLockScope(const SpinLockScope&) = delete;
    SpinLockScope& operator=(const SpinLockScope&) = delete;

private:
    volatile LONG* word_;
};

} // namespace thread
} // namespace tnfoundation
