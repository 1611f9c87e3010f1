#pragma once

#include <cstdint>

#include "foundation/base/ITNAutoReleasePool.h"
#include "foundation/thread/TLS.h"

namespace tnfoundation {
namespace base {

// The pool behind ITNAutoReleasePool: chunks of 127 objects, the first inside
// the pool, newer ones on the heap at the head of the list.
class AutoReleasePool : public ITNAutoReleasePool, public thread::TLS::Base {
public:
    static constexpr int16_t kChunkCapacity = 127;

    struct Chunk {
        Chunk* next_;  // next older chunk
        ITNType* objects_[kChunkCapacity];
    };

    // Drains, destroying the pools pushed after this one first, and makes
    // the parent current. No-throw.
    ~AutoReleasePool() override;
    void Release() override;
    // Destroys the pool.
    void OnThreadExit() override;

    // Registers the object with the calling thread's current pool (idle or
    // not); releases it at once while that pool drains.
    static void Add(ITNType* object);
    // The calling thread's current active pool, or null.
    static AutoReleasePool* CurrentActive();
    // Whether the pool pushed with that serial number is an active pool in
    // the calling thread's chain.
    static bool IsActiveInChain(const ITNAutoReleasePool* pool, uint64_t serial);

    // Unique to one push: a freed pool's address comes back, its number not.
    uint64_t Serial() const { return serial_; }

    uint32_t Count() const { return count_; }
    uint32_t Depth() const;
    // From the newest chunk; false when the visitor ended the walk.
    bool Walk(IVisitor* visitor) const;

private:
    friend class ITNAutoReleasePool;

    AutoReleasePool(AutoReleasePool* parent, thread::TLS::Record* record) noexcept;
    // Makes the idle pool active again, under a new serial number.
    void Activate() noexcept;
    void Drain();
    static AutoReleasePool* FromBase(thread::TLS::Base* base);

    uint32_t count_;
    int16_t chunkCount_;
    bool active_;
    uint64_t serial_;
    Chunk* chunk_;
    AutoReleasePool* parent_;
    // The record the pool belongs to: its drain and end work on that record
    // whatever thread runs them (at unload, the loading thread's record).
    thread::TLS::Record* record_;
    Chunk firstChunk_;
};

} // namespace base
} // namespace tnfoundation
