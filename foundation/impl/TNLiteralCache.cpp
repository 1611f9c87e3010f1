/*
 * Interns texts in a fixed open-addressing table, so equal texts share one object. Under a spin
 * lock, Add walks from the hashed slot until it meets the text or a free slot, where it builds the
 * literal.
 */
#include "foundation/impl/TNLiteralCache.h"

#include <cstring>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/base/FatalError.h"
#include "foundation/impl/TNASCIIWrapper.h"
#include "foundation/thread/SpinLock.h"

namespace tnfoundation {
namespace impl {

// The storage of one literal; zero (free) until a literal is made in it.
struct TNLiteralCache::Slot {
    // Raw bytes need no constructor at load, so the table is usable during static initialization.
    alignas(TNLiteral) unsigned char storage[sizeof(TNLiteral)];

    TNLiteral* Literal() { return reinterpret_cast<TNLiteral*>(storage); }
};

TNLiteralCache::Slot TNLiteralCache::slots_[kSlots];
int32_t TNLiteralCache::count_;
volatile long TNLiteralCache::lock_;

TNLiteral* TNLiteralCache::Add(const char* text, int32_t length)
{
    base::CheckNotNull(text);
    base::CheckLength(length, text);
    uint32_t index = TNASCIIWrapper::HashOf(text, length) & (kSlots - 1);
    {
        thread::SpinLockScope lock(&lock_);
        // The mask wraps 511 to 0, as kSlots is a power of two. The walk ends because at least 128
        // slots stay free.
        for (;; index = (index + 1) & (kSlots - 1)) {
            TNLiteral* literal = slots_[index].Literal();
            if (literal->text_ == nullptr)
                break;
            // The extra byte compares the terminators as well.
            if (literal->length_ == length && std::memcmp(literal->text_, text, static_cast<size_t>(length) + 1) == 0)
                return literal;
        }
        if (count_ < kMaximumLiterals) {
            TNLiteral* literal = new (slots_[index].storage, TNLiteral::Static) TNLiteral(text, length);
            ++count_;
            return literal;
        }
    }
    // Reported with the lock released: the report itself may intern literals.
    base::FatalError("tnfoundation::impl::TNLiteralCache::Add", "Literal Cache overrun!");
}

int32_t TNLiteralCache::Count()
{
    return __atomic_load_n(&count_, __ATOMIC_SEQ_CST);
}

} // namespace impl
} // namespace tnfoundation
