#include <gtest/gtest.h>

#include <windows.h>

#include "foundation/win32/KernelHandleHolder.h"

namespace tnfoundation {
namespace {

using win32::KernelHandleHolder;

// Whether the handle names an object of this process still.
bool IsOpen(HANDLE handle)
{
    DWORD flags = 0;
    return ::GetHandleInformation(handle, &flags) != FALSE;
}

// The system's calls fail with one or the other value, by kind of object.
TEST(KernelHandleHolderTest, EitherFailureValueHoldsNothing)
{
    for (const HANDLE none : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
        SCOPED_TRACE(none == nullptr ? "null" : "INVALID_HANDLE_VALUE");
        const KernelHandleHolder holder(none);
        EXPECT_FALSE(holder);
        EXPECT_EQ(holder.Get(), nullptr);
    }
}

// A worker's thread takes over what its starter made: the hand-over must not close it.
TEST(KernelHandleHolderTest, ClosesItsHandleUnlessHandedOver)
{
    for (const bool handedOver : {false, true}) {
        SCOPED_TRACE(handedOver ? "handed over" : "held to the end");
        const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ASSERT_NE(event, nullptr) << ::GetLastError();
        HANDLE handed = nullptr;
        {
            KernelHandleHolder holder(event);
            EXPECT_EQ(holder.Get(), event);
            if (handedOver) {
                handed = holder.Release();
                EXPECT_FALSE(holder);
            }
        }
        EXPECT_EQ(IsOpen(event), handedOver);
        if (handed) {
            EXPECT_EQ(handed, event);
            ::CloseHandle(handed);
        }
    }
}

} // namespace
} // namespace tnfoundation
