/*
 * Checks the functions that copy texts, bytes, paths and lists into memory handed to a caller:
 * what they write, what they report when there is nothing to copy, and that what they allocate can
 * be given back. The buffer tests work on a prefilled array, so a missing terminator or a write
 * too far shows. The exhaustion test puts WatchedCopyOutHeap in place of the copies' heap, which
 * counts and refuses allocations. Its counters are static, so one watcher may live at a time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "controller/CopyOut.h"

using namespace std::string_literals;
using sorvic::tarnel::impl::CopyOutBytes;
using sorvic::tarnel::impl::CopyOutHeap;
using sorvic::tarnel::impl::CopyOutList;
using sorvic::tarnel::impl::CopyOutPath;
using sorvic::tarnel::impl::CopyOutSize;
using sorvic::tarnel::impl::CopyOutText;
using sorvic::tarnel::impl::ReleaseCopiedList;
using sorvic::tarnel::impl::ReleaseCopiedPath;
using sorvic::tarnel::impl::ReplaceCopyOutHeap;

namespace {

// The copies' heap while it lives: malloc and free, keeping the blocks it
// gave that have not come back, and failing its allocation number failing
// (counted from 1; 0 fails none).
class WatchedCopyOutHeap {
public:
    explicit WatchedCopyOutHeap(int failing)
    {
        // Allocate and Release are static functions without an object, so what they count is
        // static too and has to be reset here, before the heap is installed.
        failing_ = failing;
        allocations_ = 0;
        blocks_.clear();
        strays_ = 0;
        replaced_ = ReplaceCopyOutHeap({Allocate, Release});
    }
    ~WatchedCopyOutHeap() { ReplaceCopyOutHeap(replaced_); }

    WatchedCopyOutHeap(const WatchedCopyOutHeap&) = delete;
    WatchedCopyOutHeap& operator=(const WatchedCopyOutHeap&) = delete;

    int Allocations() const { return allocations_; }
    // Blocks given and not released.
    size_t Outstanding() const { return blocks_.size(); }
    // Releases of blocks it never gave (or gave back already).
    int Strays() const { return strays_; }

private:
    static void* Allocate(size_t size)
    {
        // The count rises before the comparison, so 1 refuses the first call and 0 is never met. A
        // refused call is counted as well, which shows whether copying went on after it.
        if (++allocations_ == failing_)
            return nullptr;
        void* block = std::malloc(size);
        blocks_.insert(block);
        return block;
    }
    static void Release(void* block)
    {
        // Releasing null is no stray, just as free accepts it.
        if (block && blocks_.erase(block) == 0)
            ++strays_;
        std::free(block);
    }

    static int failing_;
    static int allocations_;
    static std::set<void*> blocks_;
    static int strays_;
    CopyOutHeap replaced_;
};

int WatchedCopyOutHeap::failing_ = 0;
int WatchedCopyOutHeap::allocations_ = 0;
std::set<void*> WatchedCopyOutHeap::blocks_;
int WatchedCopyOutHeap::strays_ = 0;

}  // namespace

TEST(CopyOutTest, TextsAndBytes)
{
    char buffer[8];
    // The filler makes the byte behind the terminator visible: after "abc" the five bytes are a,
    // b, c, null and x.
    std::memset(buffer, 'x', sizeof buffer);
    CopyOutText(buffer, "abc");
    EXPECT_EQ(std::string(buffer, 5), "abc\0x"s);
    CopyOutText(buffer, nullptr);
    EXPECT_EQ(buffer[0], '\0');
    CopyOutText(nullptr, "abc");  // writes nothing

    std::memset(buffer, 'x', sizeof buffer);
    // The length rules here, not the first null: three bytes are copied with the null among them,
    // and the terminator follows at index 3.
    CopyOutBytes(buffer, "a\0bcd", 3);
    EXPECT_EQ(std::string(buffer, 5), "a\0b\0x"s);
    buffer[0] = 'x';
    CopyOutBytes(buffer, nullptr, 3);
    EXPECT_EQ(buffer[0], '\0');
    buffer[0] = 'x';
    CopyOutBytes(buffer, "abc", 0);
    EXPECT_EQ(buffer[0], '\0');
    CopyOutBytes(nullptr, "abc", 3);

    // The size is the text's length plus the second argument: 3 + 1 is 4, and a null text counts
    // as length 0.
    EXPECT_EQ(CopyOutSize("abc", 1), 4u);
    EXPECT_EQ(CopyOutSize(nullptr, 1), 1u);
    EXPECT_EQ(CopyOutSize("", 0), 0u);
}

TEST(CopyOutTest, PathOwnAllocationOrNullForEmpty)
{
    // A pointer that is not null, so the null expected below must have been written by the call.
    char* path = reinterpret_cast<char*>(1);
    EXPECT_FALSE(CopyOutPath("", &path));
    EXPECT_EQ(path, nullptr);

    const std::string text = "C:\\Program Files\\App\\app.exe";
    EXPECT_TRUE(CopyOutPath(text, &path));
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, text.c_str());
    EXPECT_NE(path, text.c_str());
    ReleaseCopiedPath(path);
    ReleaseCopiedPath(nullptr);
}

TEST(CopyOutTest, ListsKeepOrderDuplicatesAndEmptyTexts)
{
    char** list = reinterpret_cast<char**>(1);
    size_t count = 7;
    EXPECT_FALSE(CopyOutList({}, &list, &count));
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0u);

    const std::vector<std::string> texts = {"app-1.0", "", "app-1.0", "tool-2.0-en_US-rl/60"};
    ASSERT_TRUE(CopyOutList(texts, &list, &count));
    ASSERT_EQ(count, texts.size());
    for (size_t i = 0; i < count; ++i)
        EXPECT_STREQ(list[i], texts[i].c_str()) << i;
    EXPECT_NE(list[0], list[2]);  // each text in its own allocation
    ReleaseCopiedList(list, count);
    ReleaseCopiedList(nullptr, 5);
}

// The heap exhausted at each allocation of a list's copy in turn: what was
// copied before goes back, nothing is written, and the failure goes on.
TEST(CopyOutTest, ExhaustionPartWayLeavesNoCopyAllocated)
{
    // Four texts make five allocations, so the loop refuses numbers 1 to 5.
    const std::vector<std::string> texts = {"app-1.0", "", "tool-2.0-en_US-rl/60", "app-1.0"};
    // The array, then one per text.
    const int allocations = static_cast<int>(texts.size()) + 1;
    // Known values in both results: after a failure they must still be there.
    char sentinel[] = "sentinel";
    char* sentinels[] = {sentinel};
    for (int failing = 1; failing <= allocations; ++failing) {
        SCOPED_TRACE("allocation " + std::to_string(failing) + " fails");
        // Made inside the loop, so the former heap is back before the next round installs its own.
        const WatchedCopyOutHeap heap(failing);
        char** list = sentinels;
        size_t count = 7;
        EXPECT_THROW(CopyOutList(texts, &list, &count), std::bad_alloc);
        EXPECT_EQ(heap.Allocations(), failing) << "went on after the failure";
        EXPECT_EQ(heap.Outstanding(), 0u) << "copies stay allocated";
        EXPECT_EQ(heap.Strays(), 0);
        EXPECT_EQ(list, sentinels);
        EXPECT_EQ(count, 7u);
    }
    // A run without failure confirms the count of five on which the loop rests; with more
    // allocations than that, some would go unchecked.
    const WatchedCopyOutHeap heap(0);
    char** list = nullptr;
    size_t count = 0;
    ASSERT_TRUE(CopyOutList(texts, &list, &count));
    EXPECT_EQ(heap.Allocations(), allocations);
    ReleaseCopiedList(list, count);
    EXPECT_EQ(heap.Outstanding(), 0u);
    EXPECT_EQ(heap.Strays(), 0);
}
