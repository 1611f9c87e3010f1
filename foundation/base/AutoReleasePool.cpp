/*
 * Keeps each thread's pools as a stack linked through parent_, with the newest in the thread
 * record's pool_. Add puts an object into the newest chunk of that pool, and Drain releases the
 * objects chunk by chunk. Release deletes a nested pool but only drains the outermost one and
 * leaves it idle until it is activated again. A null chunk_ marks a drain in progress, and both
 * Add and Drain depend on it.
 */
#include "foundation/base/AutoReleasePool.h"

#include <atomic>

#include "foundation/ITNType.h"
#include "foundation/base/FatalError.h"
#include "foundation/base/Malloc.h"
#include "foundation/util/Log.h"

namespace tnfoundation {
namespace base {

namespace {

std::atomic<uint64_t> gNextSerial{1};

uint64_t NextSerial() noexcept
{
    // Relaxed order is enough: only uniqueness across threads matters, and no other data is
    // published through the counter.
    return gNextSerial.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

AutoReleasePool::AutoReleasePool(AutoReleasePool* parent, thread::TLS::Record* record) noexcept
    : count_(0), chunkCount_(0), active_(true), serial_(NextSerial()), chunk_(&firstChunk_), parent_(parent),
      record_(record)
{
    firstChunk_.next_ = nullptr;
}

void AutoReleasePool::Activate() noexcept
{
    active_ = true;
    serial_ = NextSerial();
}

AutoReleasePool::~AutoReleasePool()
{
    CallNoThrow("tnfoundation::base::AutoReleasePool::~AutoReleasePool", [this] { Drain(); });
    // Set only after the drain, so that an object autoreleased by a destructor during the drain
    // still finds this pool and is released at once.
    record_->pool_ = parent_;
}

void AutoReleasePool::Release()
{
    if (parent_ != nullptr) {
        delete this;
        return;
    }
    Drain();
    active_ = false;
}

void AutoReleasePool::OnThreadExit()
{
    delete this;
}

AutoReleasePool* AutoReleasePool::FromBase(thread::TLS::Base* base)
{
    return static_cast<AutoReleasePool*>(base);
}

void AutoReleasePool::Drain()
{
    // The list is detached before anything is released; otherwise an Add made by an object's
    // destructor would write into the chunk being walked. Each newer pool deleted by the loop
    // below puts its parent into record_->pool_, which brings the loop down to this pool.
    Chunk* chunk = chunk_;
    int32_t inChunk = chunkCount_;
    chunk_ = nullptr;
    // Pools pushed after this one and not released yet go first.
    while (record_->pool_ != nullptr && record_->pool_ != this)
        delete FromBase(record_->pool_);
    while (chunk != nullptr) {
        for (int32_t slot = 0; slot < inChunk; ++slot)
            ITNType::Release(chunk->objects_[slot]);
        Chunk* older = chunk->next_;
        if (chunk != &firstChunk_)
            Malloc::Dealloc(chunk);
        chunk = older;
        // Only the newest chunk can be partly filled. With 300 objects the walk releases 46, then
        // 127, then 127.
        inChunk = kChunkCapacity;
    }
    count_ = 0;
    chunkCount_ = 0;
    firstChunk_.next_ = nullptr;
    chunk_ = &firstChunk_;
}

void AutoReleasePool::Add(ITNType* object)
{
    // An idle outermost pool still takes objects. Activate does not clear them, so they go with
    // the next drain.
    AutoReleasePool* pool = FromBase(thread::TLS::CurrentRecord()->pool_);
    if (pool == nullptr) {
        util::LogError("*** ITNAutoReleasePool: Object %p of class %& autoreleased with no pool in place - just leaking",
                       object, object);
        return;
    }
    if (pool->chunk_ == nullptr) {
        ITNType::Release(object);
        return;
    }
    if (pool->chunkCount_ == kChunkCapacity) {
        // Alloc may throw; nothing in the pool has changed by then, so the pool stays consistent
        // and the object is not registered.
        Chunk* chunk = static_cast<Chunk*>(Malloc::Alloc(sizeof(Chunk)));
        chunk->next_ = pool->chunk_;
        pool->chunk_ = chunk;
        pool->chunkCount_ = 0;
    }
    pool->chunk_->objects_[pool->chunkCount_++] = object;
    ++pool->count_;
}

AutoReleasePool* AutoReleasePool::CurrentActive()
{
    AutoReleasePool* pool = FromBase(thread::TLS::CurrentRecord()->pool_);
    return pool != nullptr && pool->active_ ? pool : nullptr;
}

bool AutoReleasePool::IsActiveInChain(const ITNAutoReleasePool* pool, uint64_t serial)
{
    for (AutoReleasePool* link = FromBase(thread::TLS::CurrentRecord()->pool_); link != nullptr;
         link = link->parent_) {
        // The address alone does not identify a push, since memory and the idle pool are both
        // reused; a different serial means that the push has ended.
        if (static_cast<const ITNAutoReleasePool*>(link) == pool)
            return link->active_ && link->serial_ == serial;
    }
    return false;
}

uint32_t AutoReleasePool::Depth() const
{
    uint32_t depth = 0;
    for (const AutoReleasePool* link = this; link != nullptr; link = link->parent_)
        ++depth;
    return depth;
}

bool AutoReleasePool::Walk(IVisitor* visitor) const
{
    // Chunks run from newest to oldest, but slots within a chunk in order of registration: with
    // 130 objects, the last three come first, then the first 127.
    int32_t inChunk = chunkCount_;
    for (const Chunk* chunk = chunk_; chunk != nullptr; chunk = chunk->next_) {
        for (int32_t slot = 0; slot < inChunk; ++slot) {
            if (!visitor->Visit(chunk->objects_[slot]))
                return false;
        }
        inChunk = kChunkCapacity;
    }
    return true;
}

} // namespace base
} // namespace tnfoundation
