/*
 * Busy-waiting lock on one shared word, taken by atomic exchange and not re-entrant.
 */
#include "foundation/thread/SpinLock.h"

namespace tnfoundation {
namespace thread {

namespace {
constexpr int kSpinsBeforeYielding = 32;
}

void AcquireSpinLock(volatile LONG* word)
{
    while (::InterlockedExchange(word, 1) != 0) {
        // Waits on plain reads, sparing the bus; a zero seen here must still win the exchange.
        for (int spins = 1; *word != 0; ++spins) {
            YieldProcessor();
            if (spins > kSpinsBeforeYielding)
                ::SwitchToThread();
        }
    }
}

void ReleaseSpinLock(volatile LONG* word)
{
    ::InterlockedExchange(word, 0);
}

} // namespace thread
} // namespace tnfoundation
