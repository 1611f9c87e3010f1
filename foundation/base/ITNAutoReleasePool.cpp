/*
 * Chooses the pool that a thread's static calls work on. Push wakes the idle outermost pool or
 * stacks a new one on the thread's record, while the queries use the current active pool and treat
 * its absence as an empty pool. Contains and Dump are visitors run over the pool's objects, and
 * Allocate ties raw memory to the pool's life through a DataWrapper.
 */
#include "foundation/base/ITNAutoReleasePool.h"

#include "foundation/base/ArgumentChecks.h"
#include "foundation/base/AutoReleasePool.h"
#include "foundation/base/ITNAllocator.h"
#include "foundation/data/DataWrapper.h"
#include "foundation/data/ITNString.h"
#include "foundation/data/ITNStringAppender.h"
#include "foundation/impl/UTF16Builder.h"
#include "foundation/util/Log.h"

namespace tnfoundation {
namespace base {

ITNAutoReleasePool::~ITNAutoReleasePool() = default;

ITNAutoReleasePool* ITNAutoReleasePool::Push()
{
    thread::TLS::Record* record = thread::TLS::CurrentRecord();
    AutoReleasePool* current = AutoReleasePool::FromBase(record->pool_);
    // Only a pool without a parent becomes idle, so waking it keeps the chain at one pool.
    if (current != nullptr && !current->active_) {
        current->Activate();
        return current;
    }
    AutoReleasePool* pool = new AutoReleasePool(current, record);
    // Recorded only once construction has succeeded; if new throws, the old pool stays current.
    record->pool_ = pool;
    return pool;
}

bool ITNAutoReleasePool::Contains(ITNType* object)
{
    struct Visitor : public IVisitor {
        explicit Visitor(ITNType* target) : target_(target), found_(false) {}
        bool Visit(ITNType* candidate) override
        {
            // Compares addresses, not values. Returning false on a match ends the walk, so no
            // later object can overwrite found_.
            found_ = candidate == target_;
            return !found_;
        }
        ITNType* target_;
        bool found_;
    };
    Visitor visitor(object);
    Visit(&visitor);
    return visitor.found_;
}

void ITNAutoReleasePool::Dump()
{
    AutoReleasePool* pool = AutoReleasePool::CurrentActive();
    if (pool == nullptr)
        return;
    struct Visitor : public IVisitor {
        explicit Visitor(data::ITNStringAppender* out) : out_(out), index_(0) {}
        bool Visit(ITNType* object) override
        {
            // The index follows the walk, not the order of registration: with 130 objects, index 0
            // is the 128th one added.
            data::ITNStringAppender::AppendFormat(out_, "\t%u : %@\n", index_++, object);
            return true;
        }
        data::ITNStringAppender* out_;
        uint32_t index_;
    };
    impl::UTF16BuilderT<255> text;
    data::ITNStringAppender::AppendFormat(&text, "<AutoReleasePool %#p> { count = %u, values = (", pool,
                                          pool->Count());
    Visitor visitor(&text);
    pool->Walk(&visitor);
    data::ITNStringAppender::AppendCString(&text, ") }");
    util::LogDebug("%@", text.DetachAutoreleased());
}

uint32_t ITNAutoReleasePool::Count()
{
    AutoReleasePool* pool = AutoReleasePool::CurrentActive();
    return pool == nullptr ? 0 : pool->Count();
}

uint32_t ITNAutoReleasePool::Depth()
{
    AutoReleasePool* pool = AutoReleasePool::CurrentActive();
    return pool == nullptr ? 0 : pool->Depth();
}

void ITNAutoReleasePool::Visit(IVisitor* visitor)
{
    // Checked before the pool lookup, so a null visitor throws even when no pool is active.
    CheckNotNull(visitor);
    AutoReleasePool* pool = AutoReleasePool::CurrentActive();
    if (pool != nullptr)
        pool->Walk(visitor);
}

void* ITNAutoReleasePool::Allocate(size_t size, ITNAllocator* allocator)
{
    CheckNotNull(allocator);
    void* memory = allocator->Allocate(size);
    // Until the wrapper exists nobody owns the memory, so a failure here must free it before the
    // exception goes on. After success the caller must not free it, as the pool's drain does.
    try {
        data::DataWrapper::Create(memory, static_cast<int64_t>(size), allocator);
    } catch (...) {
        allocator->Free(memory);
        throw;
    }
    return memory;
}

} // namespace base
} // namespace tnfoundation
