/*
 * Puts the allocators behind the ITNAllocator interface through shared tests: zero-filled memory
 * and immortality for all three, resizing for the two that can do it. Further tests cover what is
 * particular to one of them. LocalAllocator must also clear the part a block grows by, while
 * WinVMAlloc refuses to resize and turns failed system calls into exceptions that carry a Win32
 * error.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "foundation/base/Malloc.h"
#include "foundation/base/WinVMAlloc.h"
#include "support/ThrownException.h"
#include "support/PoolTest.h"
#include "support/SysErrorCode.h"
#include "foundation/win32/LocalAllocator.h"

namespace tnfoundation {
namespace {

using base::ITNAllocator;
using testing::ThrownBy;

struct AllocatorCase {
    const char* name;
    // A function instead of a pointer, so that the allocator is fetched while the test runs and
    // not when the cases are registered, and can be fetched twice to compare the results.
    std::function<ITNAllocator*()> allocator;
};

void PrintTo(const AllocatorCase& allocatorCase, std::ostream* out)
{
    *out << allocatorCase.name;
}

class Allocators : public testing::PoolTestWithParam<AllocatorCase> {
};

TEST_P(Allocators, GiveZeroFilledMemory)
{
    ITNAllocator* allocator = GetParam().allocator();
    // From a single byte to a block of many pages: 70000 bytes need 18 pages of 4096.
    for (size_t size : {size_t{1}, size_t{100}, size_t{70000}}) {
        auto* memory = static_cast<uint8_t*>(allocator->Allocate(size));
        ASSERT_NE(memory, nullptr);
        for (size_t i = 0; i < size; ++i)
            ASSERT_EQ(memory[i], 0) << "byte " << i << " of " << size;
        // Proves the whole block writable and leaves it dirty, so that a later allocation reusing
        // the memory without clearing it would be noticed.
        std::memset(memory, 0x5A, size);
        allocator->Free(memory);
    }
}

TEST_P(Allocators, AreImmortalSingletons)
{
    ITNAllocator* allocator = GetParam().allocator();
    EXPECT_EQ(allocator, GetParam().allocator());
    EXPECT_EQ(ITNType::RetainCount(allocator), ITNType::kImmortalRetainCount);
    ITNType::Release(ITNType::Retain(allocator));
    EXPECT_EQ(ITNType::RetainCount(allocator), ITNType::kImmortalRetainCount);
}

INSTANTIATE_TEST_SUITE_P(
    All, Allocators,
    ::testing::Values(AllocatorCase{"Malloc", [] { return static_cast<ITNAllocator*>(base::Malloc::Default()); }},
                      AllocatorCase{"WinVMAlloc", [] { return static_cast<ITNAllocator*>(base::WinVMAlloc::Default()); }},
                      AllocatorCase{"LocalAllocator",
                                    [] { return static_cast<ITNAllocator*>(win32::LocalAllocator::Default()); }}));

class ResizableAllocators : public testing::PoolTestWithParam<AllocatorCase> {
};

TEST_P(ResizableAllocators, KeepTheBytes)
{
    ITNAllocator* allocator = GetParam().allocator();
    auto* memory = static_cast<uint8_t*>(allocator->Allocate(16));
    std::memcpy(memory, "0123456789abcdef", 16);
    // Far beyond the block's place, so that it must move.
    memory = static_cast<uint8_t*>(allocator->Reallocate(memory, 1 << 20));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(std::memcmp(memory, "0123456789abcdef", 16), 0);
    // Shrinking may move the block too, so the returned pointer replaces the old one; only the
    // first 8 bytes are still there to compare.
    memory = static_cast<uint8_t*>(allocator->Reallocate(memory, 8));
    EXPECT_EQ(std::memcmp(memory, "01234567", 8), 0);
    allocator->Free(memory);
}

TEST_P(ResizableAllocators, FreeOnZero)
{
    ITNAllocator* allocator = GetParam().allocator();
    // A new size of 0 frees the block and returns null, so there is nothing left to free; a Free
    // here would be a second one.
    EXPECT_EQ(allocator->Reallocate(allocator->Allocate(10), 0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    All, ResizableAllocators,
    ::testing::Values(AllocatorCase{"Malloc", [] { return static_cast<ITNAllocator*>(base::Malloc::Default()); }},
                      AllocatorCase{"LocalAllocator",
                                    [] { return static_cast<ITNAllocator*>(win32::LocalAllocator::Default()); }}));

class AllocatorTest : public testing::PoolTest {
};

TEST_F(AllocatorTest, LocalAllocatorZeroesTheGrownPart)
{
    win32::LocalAllocator* allocator = win32::LocalAllocator::Default();
    auto* memory = static_cast<uint8_t*>(allocator->Allocate(16));
    std::memset(memory, 0xFF, 16);
    memory = static_cast<uint8_t*>(allocator->Reallocate(memory, 4096));
    // Starts behind the 16 bytes set to 0xFF, which belong to the old content and are not cleared.
    for (size_t i = 16; i < 4096; ++i)
        ASSERT_EQ(memory[i], 0) << "byte " << i;
    allocator->Free(memory);
}

TEST_F(AllocatorTest, VirtualMemoryCannotBeResized)
{
    base::WinVMAlloc* allocator = base::WinVMAlloc::Default();
    allocator->Free(nullptr);
    // A size of 0 still yields a block of its own, aligned to a page, which has to be freed like
    // any other.
    void* memory = allocator->Allocate(0);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % 4096, 0u);
    const auto thrown = ThrownBy([allocator, memory] { allocator->Reallocate(memory, 100); });
    EXPECT_EQ(thrown.type, typeid(base::TNUnsupportedOperation).name());
    EXPECT_EQ(thrown.message, L"tnfoundation::base::WinVMAlloc::Reallocate");
    // The refused resize leaves the block as it was and still owned by the caller.
    allocator->Free(memory);
}

TEST_F(AllocatorTest, VirtualMemoryFailuresAreWin32Errors)
{
    int onTheStack = 0;
    // A stack address is not the base of a VirtualAlloc reservation, so VirtualFree must fail.
    // Each failing call runs twice, once for the message and once for the error code.
    const auto freeStack = [&onTheStack] { base::WinVMAlloc::Default()->Free(&onTheStack); };
    const auto freeing = ThrownBy(freeStack);
    EXPECT_NE(testing::SysErrorCode(freeStack), 0);
    // Finding the text at position 0 means that the message starts with it; the rest depends on
    // the system's error and is not compared.
    EXPECT_EQ(freeing.message.rfind(L"VirtualFree() failed <", 0), 0u) << freeing.message;
    // 2^62 bytes exceed any process's address space. The message gives the size in hexadecimal, a
    // 4 followed by 15 zeros.
    const auto allocateTooMuch = [] { base::WinVMAlloc::Default()->Allocate(size_t{1} << 62); };
    const auto allocating = ThrownBy(allocateTooMuch);
    EXPECT_NE(testing::SysErrorCode(allocateTooMuch), 0);
    EXPECT_EQ(allocating.message.rfind(L"VirtualAlloc(size = 4000000000000000) failed <", 0), 0u)
        << allocating.message;
}

} // namespace
} // namespace tnfoundation
