/*
 * Exercises the autorelease pools that each thread stacks up: pushing, nesting, draining, scopes,
 * and what happens at thread or process end. Pool state belongs to a thread, so almost every test
 * runs its body on a fresh one, where Depth and Count start at zero. Objects given a tag add it to
 * a vector when they are destroyed, and comparing that vector shows both whether and in which
 * order the releases happened. An outermost pool that has been released stays behind as an idle
 * pool which the next Push brings back, and several tests depend on this.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ITNType.h"
#include "foundation/base/AutoReleasePoolScope.h"
#include "foundation/base/ITNAllocator.h"
#include "foundation/base/ITNAutoReleasePool.h"
#include "foundation/base/Malloc.h"
#include "foundation/base/TNException.h"
#include "foundation/thread/TLS.h"
#include "support/CapturedLog.h"
#include "support/CountedObject.h"

namespace tnfoundation {
namespace base {
namespace {

using testing::CountedObject;

// Runs body on a fresh thread, which has no record and no pool yet.
template <class Body>
void OnFreshThread(Body body)
{
    // Joining before returning keeps the caller's captured locals alive for the whole run,
    // including the releases done at the thread's end. Results can then be read without a lock.
    std::thread worker(body);
    worker.join();
}

TEST(AutoReleasePoolTest, PushReleasePushReusesTheOutermostPool)
{
    OnFreshThread([] {
        ITNAutoReleasePool* first = ITNAutoReleasePool::Push();
        EXPECT_EQ(ITNAutoReleasePool::Depth(), 1u);
        first->Release();
        EXPECT_EQ(ITNAutoReleasePool::Depth(), 0u);
        ITNAutoReleasePool* second = ITNAutoReleasePool::Push();
        // Releasing the outermost pool empties it but keeps the block, so the next push must give
        // back the same pointer.
        EXPECT_EQ(second, first);
        EXPECT_EQ(ITNAutoReleasePool::Depth(), 1u);
        second->Release();
    });
}

TEST(AutoReleasePoolTest, NestedPoolIsNewAndItsReleaseRestoresTheOuter)
{
    OnFreshThread([] {
        ITNAutoReleasePool* outer = ITNAutoReleasePool::Push();
        ITNType::AutoRelease(new CountedObject());
        ITNAutoReleasePool* inner = ITNAutoReleasePool::Push();
        EXPECT_NE(inner, outer);
        EXPECT_EQ(ITNAutoReleasePool::Depth(), 2u);
        // Count covers the current pool only. The outer pool's object drops out of sight while the
        // inner pool is on top and shows again at the next Count, once the inner one is gone.
        EXPECT_EQ(ITNAutoReleasePool::Count(), 0u);
        inner->Release();
        EXPECT_EQ(ITNAutoReleasePool::Depth(), 1u);
        EXPECT_EQ(ITNAutoReleasePool::Count(), 1u);
        outer->Release();
    });
}

TEST(AutoReleasePoolTest, DrainReleasesTheNewestChunkFirstThenSlotOrder)
{
    OnFreshThread([] {
        std::vector<int32_t> released;
        ITNAutoReleasePool* pool = ITNAutoReleasePool::Push();
        for (int32_t tag = 0; tag < 128; ++tag)
            ITNType::AutoRelease(new CountedObject(tag, &released));
        EXPECT_EQ(ITNAutoReleasePool::Count(), 128u);
        pool->Release();
        ASSERT_EQ(released.size(), 128u);
        // The first chunk holds 127 objects, tags 0 to 126, and tag 127 opens a second one. The
        // drain begins with the newest chunk, so the order is 127, 0, 1, up to 126.
        std::vector<int32_t> expected{127};
        for (int32_t tag = 0; tag < 127; ++tag)
            expected.push_back(tag);
        EXPECT_EQ(released, expected);
    });
}

// Autoreleases a new object from its destructor.
class AutoReleasingObject : public CountedObject {
public:
    // The vector goes to the base, which records tag 1, and is also kept here for the object that
    // the destructor creates.
    explicit AutoReleasingObject(std::vector<int32_t>* released) : CountedObject(1, released), released_(released) {}
    // Runs before the base destructor. If the new object is released at once, its 2 is recorded
    // ahead of this object's own 1.
    ~AutoReleasingObject() override { ITNType::AutoRelease(new CountedObject(2, released_)); }

private:
    std::vector<int32_t>* released_;
};

TEST(AutoReleasePoolTest, ObjectAutoreleasedWhileThePoolDrainsIsReleasedAtOnce)
{
    OnFreshThread([] {
        std::vector<int32_t> released;
        ITNAutoReleasePool* pool = ITNAutoReleasePool::Push();
        ITNType::AutoRelease(new AutoReleasingObject(&released));
        pool->Release();
        // The order 2, 1 shows that the late object was not queued until after the current one.
        // Had it waited in the pool, the vector would read 1, 2.
        EXPECT_EQ(released, (std::vector<int32_t>{2, 1}));
        // Brings the idle pool back to show that the drain left nothing in it. The thread's end
        // disposes of this push.
        ITNAutoReleasePool::Push();
        EXPECT_EQ(ITNAutoReleasePool::Count(), 0u);
    });
}

TEST(AutoReleasePoolTest, ReleaseOfAnOuterPoolDestroysTheInnerOnesFirst)
{
    OnFreshThread([] {
        std::vector<int32_t> released;
        ITNAutoReleasePool* outer = ITNAutoReleasePool::Push();
        ITNType::AutoRelease(new CountedObject(1, &released));
        // The pointers of the two nested pools are dropped on purpose: the release of the outer
        // pool has to find and drain them itself, innermost first.
        ITNAutoReleasePool::Push();
        ITNType::AutoRelease(new CountedObject(2, &released));
        ITNAutoReleasePool::Push();
        ITNType::AutoRelease(new CountedObject(3, &released));
        outer->Release();
        EXPECT_EQ(released, (std::vector<int32_t>{3, 2, 1}));
        EXPECT_EQ(ITNAutoReleasePool::Depth(), 0u);
    });
}

TEST(AutoReleasePoolTest, ScopeWhosePoolAnOuterReleaseDestroyedLeavesItAlone)
{
    OnFreshThread([] {
        std::vector<int32_t> released;
        ITNAutoReleasePool* outer = ITNAutoReleasePool::Push();
        ITNAutoReleasePool* middle = ITNAutoReleasePool::Push();
        {
            // The scope's pool is the third on the stack, above outer and middle, so releasing
            // middle destroys it while the scope object still exists.
            AutoReleasePoolScope inner;
            ITNType::AutoRelease(new CountedObject(1, &released));
            middle->Release();
            EXPECT_EQ(released, std::vector<int32_t>{1});
            // A pool pushed now is new; the scope must not release it.
            ITNAutoReleasePool::Push();
            ITNType::AutoRelease(new CountedObject(2, &released));
        }
        // Outer and the newly pushed pool remain. Had the scope's destructor released the new
        // pool, the depth would be 1 and object 2 would already be recorded.
        EXPECT_EQ(ITNAutoReleasePool::Depth(), 2u);
        EXPECT_EQ(released, std::vector<int32_t>{1});
        outer->Release();
        EXPECT_EQ(released, (std::vector<int32_t>{1, 2}));
    });
}

// Pushes nested pools until one gets the block at address back from the
// allocator; the number of pools pushed, or 0 when none did.
int PushUntilAt(const ITNAutoReleasePool* address)
{
    // The pools pushed on the way stay on the stack. Releasing them would put their blocks back in
    // play, and the caller needs their number to work out the depth. The address is only compared,
    // never followed, since its pool is already destroyed. The limit of 64 ends the search when
    // the allocator doesn't reuse the block.
    for (int pushed = 1; pushed <= 64; ++pushed) {
        if (ITNAutoReleasePool::Push() == address)
            return pushed;
    }
    return 0;
}

TEST(AutoReleasePoolTest, ScopeLeavesAPoolAtTheAddressOfItsDestroyedOneAlone)
{
    OnFreshThread([] {
        std::vector<int32_t> released;
        ITNAutoReleasePool* outer = ITNAutoReleasePool::Push();
        // Declared outside the block because the depth is checked after the scope has gone.
        int pushed = 0;
        {
            AutoReleasePoolScope scope;
            ITNAutoReleasePool* const destroyed = scope.Pool();
            // Destroys the scope's pool; the outer pool goes idle and the next
            // push takes it back without allocating.
            outer->Release();
            ASSERT_EQ(ITNAutoReleasePool::Push(), outer);
            pushed = PushUntilAt(destroyed);
            ASSERT_NE(pushed, 0) << "the allocator never handed the freed pool's block back";
            ITNType::AutoRelease(new CountedObject(1, &released));
        }
        // Outer counts for 1 and the search for the rest. If the first push already got the block
        // back, the depth is 2. A scope that recognised its pool by address alone would have
        // released the pool now living there, and object 1 with it.
        EXPECT_EQ(ITNAutoReleasePool::Depth(), 1u + static_cast<uint32_t>(pushed));
        EXPECT_TRUE(released.empty());
        outer->Release();
        EXPECT_EQ(released, std::vector<int32_t>{1});
    });
}

TEST(AutoReleasePoolTest, ScopeLeavesItsOutermostPoolAloneOnceAnotherPushTookItBack)
{
    OnFreshThread([] {
        std::vector<int32_t> released;
        ITNAutoReleasePool* again = nullptr;
        {
            AutoReleasePoolScope scope;
            // Here the scope's own pool is the outermost, so it goes idle instead of being
            // destroyed, and the next push returns the very same pointer. The scope must still
            // notice that this push isn't its own.
            scope.Pool()->Release();
            again = ITNAutoReleasePool::Push();
            ASSERT_EQ(again, scope.Pool());
            ITNType::AutoRelease(new CountedObject(1, &released));
        }
        // The later push is still in force after the scope has closed, and only its own release
        // drains the object.
        EXPECT_EQ(ITNAutoReleasePool::Depth(), 1u);
        EXPECT_TRUE(released.empty());
        again->Release();
        EXPECT_EQ(released, std::vector<int32_t>{1});
    });
}

TEST(AutoReleasePoolTest, ScopeReleasesItsPoolWhenAnExceptionLeaves)
{
    OnFreshThread([] {
        std::vector<int32_t> released;
        try {
            AutoReleasePoolScope scope;
            ITNType::AutoRelease(new CountedObject(1, &released));
            // Unwinding runs the scope's destructor before the handler is entered, so the object
            // is already released and the depth back to zero afterwards.
            ThrowNullPtr();
        } catch (const TNNullPtr&) {
        }
        EXPECT_EQ(released, std::vector<int32_t>{1});
        EXPECT_EQ(ITNAutoReleasePool::Depth(), 0u);
    });
}

TEST(AutoReleasePoolTest, AutoreleaseWithoutAPoolLogsAndLeaks)
{
    testing::CapturedLog log;
    CountedObject* object = nullptr;
    // The pointer is captured by reference because the object outlives the thread: with no pool to
    // hold it, nothing releases it at the thread's end.
    OnFreshThread([&object] {
        object = new CountedObject();
        EXPECT_EQ(ITNType::AutoRelease(object), object);
        // AutoRelease hands the object back with its count unchanged, so the creator's reference
        // is still outstanding.
        EXPECT_EQ(ITNType::RetainCount(object), 1u);
    });
    char expected[160];
    // The address is printed as 16 upper-case hex digits with leading zeros. The finished text has
    // 143 characters, which fits the buffer with its terminator.
    std::snprintf(expected, sizeof(expected),
                  "*** ITNAutoReleasePool: Object %016llX of class tnfoundation::testing::CountedObject "
                  "autoreleased with no pool in place - just leaking",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(object)));
    EXPECT_THAT(log.Text(), ::testing::HasSubstr(expected));
    // The first and the last occurrence are at the same place only when the line was logged once.
    // The check above rules out that both searches simply failed.
    EXPECT_EQ(log.Text().find(expected), log.Text().rfind(expected));
    // Gives up the reference that the missing pool left behind, so the test itself doesn't leak.
    ITNType::Release(object);
}

TEST(AutoReleasePoolTest, ImmortalAndNullObjectsAreNotStored)
{
    OnFreshThread([] {
        ITNAutoReleasePool* pool = ITNAutoReleasePool::Push();
        EXPECT_EQ(ITNType::AutoRelease(static_cast<ITNType*>(nullptr)), nullptr);
        // The default Malloc object stands for the immortal ones: it is returned like any other
        // object, yet takes no slot in the pool.
        EXPECT_EQ(ITNType::AutoRelease(Malloc::Default()), Malloc::Default());
        EXPECT_EQ(ITNAutoReleasePool::Count(), 0u);
        pool->Release();
    });
}

TEST(AutoReleasePoolTest, IdlePoolIsInvisibleButStillCollects)
{
    OnFreshThread([] {
        std::vector<int32_t> released;
        ITNAutoReleasePool* pool = ITNAutoReleasePool::Push();
        pool->Release();
        // The pool is idle now but still takes the object, while Count, Contains and Depth behave
        // as if there were no pool.
        CountedObject* object = ITNType::AutoRelease(new CountedObject(1, &released));
        EXPECT_EQ(ITNAutoReleasePool::Count(), 0u);
        EXPECT_FALSE(ITNAutoReleasePool::Contains(object));
        EXPECT_EQ(ITNAutoReleasePool::Depth(), 0u);
        EXPECT_TRUE(released.empty());
        // Makes the idle pool current again with its contents intact. The old pointer stays valid
        // because the outermost pool is reused, which is why it can be released below.
        ITNAutoReleasePool::Push();
        EXPECT_TRUE(ITNAutoReleasePool::Contains(object));
        pool->Release();
        EXPECT_EQ(released, std::vector<int32_t>{1});
    });
}

TEST(AutoReleasePoolTest, ContainsAndVisitSeeTheCurrentPoolOnly)
{
    OnFreshThread([] {
        ITNAutoReleasePool* outer = ITNAutoReleasePool::Push();
        CountedObject* first = ITNType::AutoRelease(new CountedObject());
        ITNAutoReleasePool::Push();
        CountedObject* second = ITNType::AutoRelease(new CountedObject());
        EXPECT_FALSE(ITNAutoReleasePool::Contains(first));
        EXPECT_TRUE(ITNAutoReleasePool::Contains(second));
        // Gathers what Visit reports. Only the second object may turn up, since neither Visit nor
        // Contains looks below the current pool.
        struct Collector : public ITNAutoReleasePool::IVisitor {
            bool Visit(ITNType* object) override
            {
                seen.push_back(object);
                return true;
            }
            std::vector<ITNType*> seen;
        } collector;
        ITNAutoReleasePool::Visit(&collector);
        EXPECT_EQ(collector.seen, std::vector<ITNType*>{second});
        outer->Release();
    });
}

TEST(AutoReleasePoolTest, DumpWritesThePoolAtDebug)
{
    testing::CapturedLog log;
    log.Log()->SetLevel(4);
    OnFreshThread([] {
        ITNAutoReleasePool* pool = ITNAutoReleasePool::Push();
        ITNType::AutoRelease(new CountedObject());
        ITNAutoReleasePool::Dump();
        pool->Release();
    });
    // Addresses differ between runs, so the text is checked in pieces around them: the opening,
    // the single entry at index 0 with its class name, and the line break before the closing
    // brackets.
    EXPECT_THAT(log.Text(), ::testing::StartsWith("<AutoReleasePool 0X"));
    EXPECT_THAT(log.Text(), ::testing::HasSubstr("> { count = 1, values = (\t0 : "
                                                 "<tnfoundation::testing::CountedObject 0X"));
    EXPECT_THAT(log.Text(), ::testing::HasSubstr(">\r\n) }"));
}

// An allocator that counts what it hands out and gets back.
class CountingAllocator : public ITNAllocator {
public:
    CountingAllocator() {}
    // Memory comes from Malloc and has to go back through Malloc::Dealloc in Free, so the two must
    // change together.
    void* Allocate(size_t size) override
    {
        ++allocated;
        return Malloc::Alloc(size);
    }
    void Free(void* memory) override
    {
        ++freed;
        Malloc::Dealloc(memory);
    }
    // Not counted, so the two counters speak only of blocks handed out and given back.
    void* Reallocate(void* memory, size_t size) override { return Malloc::Realloc(memory, size); }

    int allocated = 0;
    int freed = 0;
};

TEST(AutoReleasePoolTest, AllocatedMemoryLivesUntilItsPoolDrains)
{
    OnFreshThread([] {
        // Declared before the pool is pushed and alive until the lambda ends, because the drain
        // calls back into it to free the block.
        CountingAllocator allocator;
        ITNAutoReleasePool* outer = ITNAutoReleasePool::Push();
        char* memory = static_cast<char*>(ITNAutoReleasePool::Allocate(16, &allocator));
        // The last of the 16 bytes is zero although the allocator doesn't clear its memory, so the
        // clearing is done by the pool's Allocate.
        EXPECT_EQ(memory[15], 0);
        // A nested pool that comes and goes must not free memory that belongs to the outer one.
        ITNAutoReleasePool::Push()->Release();
        EXPECT_EQ(allocator.freed, 0);
        outer->Release();
        EXPECT_EQ(allocator.allocated, 1);
        EXPECT_EQ(allocator.freed, 1);
        EXPECT_THROW(ITNAutoReleasePool::Allocate(16, nullptr), TNNullPtr);
    });
}

TEST(AutoReleasePoolTest, ThreadEndReleasesEveryPoolOfTheThread)
{
    // Lives in the test's frame because the objects write to it while the worker thread is ending,
    // after the lambda has returned.
    std::vector<int32_t> released;
    OnFreshThread([&released] {
        ITNAutoReleasePool::Push();
        ITNType::AutoRelease(new CountedObject(1, &released));
        ITNAutoReleasePool::Push();
        ITNType::AutoRelease(new CountedObject(2, &released));
        ITNAutoReleasePool::Push();
        ITNType::AutoRelease(new CountedObject(3, &released));
    });
    EXPECT_EQ(released, (std::vector<int32_t>{3, 2, 1}));
}

TEST(AutoReleasePoolTest, ThreadEndReleasesWhatItsIdlePoolHolds)
{
    std::vector<int32_t> released;
    OnFreshThread([&released] {
        // Leaves the thread with an idle pool only. The object that follows goes into it and is
        // never visible, yet the thread's end has to release it.
        ITNAutoReleasePool::Push()->Release();
        ITNType::AutoRelease(new CountedObject(1, &released));
    });
    EXPECT_EQ(released, std::vector<int32_t>{1});
}

// A per-thread object that notes when the thread's end reaches it.
class ThreadEndRecorder : public thread::TLS::Base {
public:
    explicit ThreadEndRecorder(std::vector<int32_t>* ended) : ended_(ended) {}
    void OnThreadExit() override
    {
        // The 0 can't be confused with the tag 1 of the pooled object, so the vector shows which
        // of the two ended first.
        ended_->push_back(0);
        // The recorder owns itself, so it has to be created with new and must not be touched after
        // this call.
        delete this;
    }

private:
    std::vector<int32_t>* ended_;
};

TEST(AutoReleasePoolTest, ThreadEndEndsTheOtherObjectBeforeThePools)
{
    std::vector<int32_t> ended;
    OnFreshThread([&ended] {
        ITNAutoReleasePool::Push();
        ITNType::AutoRelease(new CountedObject(1, &ended));
        thread::TLS::CurrentRecord()->other_ = new ThreadEndRecorder(&ended);
    });
    // The recorder comes first, so the pool still holds its object while OnThreadExit runs.
    EXPECT_EQ(ended, (std::vector<int32_t>{0, 1}));
}

TEST(AutoReleasePoolTest, ObjectsOfManyThreadsAreAllFreed)
{
    // A baseline rather than zero, so objects left alive elsewhere in the process don't disturb
    // the result.
    const int64_t live = CountedObject::Live();
    std::vector<std::thread> workers;
    for (int worker = 0; worker < 8; ++worker) {
        workers.emplace_back([] {
            for (int round = 0; round < 50; ++round) {
                AutoReleasePoolScope scope;
                // Of the 300 objects 100 are released directly and 200 go to the pool, more than
                // one chunk of 127 takes. With 50 rounds on 8 threads, plus the 200 objects each
                // thread leaves for its end, 121,600 objects must be gone.
                for (int i = 0; i < 300; ++i) {
                    CountedObject* object = new CountedObject();
                    if (i % 3 == 0)
                        ITNType::Release(object);
                    else
                        ITNType::AutoRelease(object);
                }
            }
            // Left for the thread's end.
            ITNAutoReleasePool::Push();
            for (int i = 0; i < 200; ++i)
                ITNType::AutoRelease(new CountedObject());
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(CountedObject::Live(), live);
}

// Writes a line to the standard error stream when it goes.
class ReportingObject : public ITNType {
public:
    explicit ReportingObject(const char* name) : name_(name) {}
    // The death test's child process shares no memory with the test, so the order of releases has
    // to travel through its standard error stream.
    ~ReportingObject() override { std::fprintf(stderr, "released %s\n", name_); }

private:
    // The text isn't copied and must outlive the object. The string literals used here last until
    // the process ends.
    const char* name_;
};

TEST(AutoReleasePoolDeathTest, LoadingThreadsPoolsDrainAtUnloadWhateverThreadEndsTheProcess)
{
    // The body runs in a child process. Its first thread waits in join while the worker, which has
    // a pool of its own, calls exit, so the first thread never gets to end normally. Its pools
    // must be drained all the same.
    EXPECT_EXIT(
        {
            ASSERT_TRUE(thread::TLS::IsInitialThread());
            ITNAutoReleasePool::Push();
            ITNType::AutoRelease(new ReportingObject("outer"));
            ITNAutoReleasePool::Push();
            ITNType::AutoRelease(new ReportingObject("inner"));
            std::thread worker([] {
                ITNAutoReleasePool::Push();
                std::exit(0);
            });
            worker.join();
        },
        ::testing::ExitedWithCode(0), ::testing::Truly([](const std::string& output) {
            const size_t inner = output.find("released inner");
            const size_t outer = output.find("released outer");
            // Both lines must be present, and the inner pool must be drained before the outer one.
            return inner != std::string::npos && outer != std::string::npos && inner < outer;
        }));
}

TEST(AutoReleasePoolTest, OnlyTheLoadingThreadUsesTheInitialRecord)
{
    EXPECT_TRUE(thread::TLS::IsInitialThread());
    OnFreshThread([] { EXPECT_FALSE(thread::TLS::IsInitialThread()); });
}

} // namespace
} // namespace base
} // namespace tnfoundation
