/*
 * Repeats file channel, mapped memory, pipe and monitor operations and checks that the process
 * ends with as many handles as before. Each LeakCase supplies one round, which gets the path of a
 * ten-byte file. HandleLeaks runs it once to warm up, takes the count, runs it 200 times and
 * counts again. Every round has its own pool, so that autoreleased objects are gone before the
 * count, and expected failures are caught inside the round by ThrownBy.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/Ref.h"
#include "foundation/data/ITNString.h"
#include "foundation/data/MutableData.h"
#include "support/ThrownException.h"
#include "foundation/io/ChannelIO.h"
#include "foundation/io/Win32FileChannel.h"
#include "foundation/io/Win32MappedMemory.h"
#include "support/HandleCount.h"
#include "support/PoolTest.h"
#include "support/TempFile.h"
#include "foundation/thread/TNSynchronized.h"
#include "foundation/win32/FileIO.h"
#include "foundation/win32/Handles.h"
#include "foundation/win32/Pipes.h"
#include "foundation/win32/WinChannel.h"

namespace tnfoundation {
namespace {

using io::Win32FileChannel;

struct LeakCase {
    const char* name;
    // One round of the path on the test's file, which holds "0123456789".
    std::function<void(const std::wstring& path)> round;
};

// Googletest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const LeakCase& leakCase, std::ostream* out)
{
    *out << leakCase.name;
}

class HandleLeaks : public testing::PoolTestWithParam<LeakCase> {
};

TEST_P(HandleLeaks, RepeatedPathsKeepTheHandleCount)
{
    // The count follows the handles this process holds.
    const uint32_t start = testing::ProcessHandleCount();
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Proves that the count reacts to a single handle; one that never moved would let every case
    // pass.
    EXPECT_EQ(testing::ProcessHandleCount(), start + 1);
    ::CloseHandle(event);

    testing::TempFile file;
    file.Write("0123456789");
    // The first round makes what lives for the whole process (monitor records and their events).
    {
        base::AutoReleasePoolScope pool;
        GetParam().round(file.Path());
    }
    const uint32_t before = testing::ProcessHandleCount();
    for (int i = 0; i < 200; ++i) {
        base::AutoReleasePoolScope pool;
        GetParam().round(file.Path());
    }
    EXPECT_EQ(testing::ProcessHandleCount(), before);
}

// Hands the new channel to the current pool, so it lives until the round ends even when nobody
// closes it.
Win32FileChannel* Open(const std::wstring& path, uint32_t flags)
{
    Win32FileChannel* channel;
    Win32FileChannel::Open(&channel, data::ITNString::Create(path.c_str()), flags);
    return ITNType::AutoRelease(channel);
}

const LeakCase kLeakCases[] = {
    {"file channel read, write and close",
     [](const std::wstring& path) {
         Win32FileChannel* channel = Open(path, 0x3);
         char buffer[10];
         io::ReadFully(channel, buffer, 10);
         channel->Seek(0, 0);
         // Writes the same ten bytes back, so the next round finds the file unchanged.
         io::WriteData(channel, data::MutableData::CreateWithLength(10)->SetBytes("0123456789", 10));
         channel->SetLength(10);
         channel->Close();
     }},
    {"file channel released without close", [](const std::wstring& path) { Open(path, 0x1)->Size(); }},
    {"failed opens",
     [](const std::wstring& path) {
         testing::ThrownBy([&path] { Open(path, 0x32); });
         testing::ThrownBy([&path] { Open(path + L".missing", 0x1); });
     }},
    {"end of file",
     [](const std::wstring& path) {
         // One byte more than the file holds, so ReadFully throws while the channel is still open.
         char buffer[11];
         testing::ThrownBy([&path, &buffer] { io::ReadFully(Open(path, 0x1), buffer, 11); });
     }},
    {"mapped views",
     [](const std::wstring& path) {
         for (uint32_t mode : {0u, 1u, 2u})
             Ref<data::ITNData>(io::Win32MappedMemory::Map(Open(path, 0x3), mode, 0, 10)->Clone());
         testing::ThrownBy([&path] { io::Win32MappedMemory::Map(Open(path, 0x1), 1, 0, 10); });
         // Asks for 11 bytes of a ten-byte file, after the channel has already been opened.
         testing::ThrownBy([&path] { io::Win32MappedMemory::Map(Open(path, 0x1), 0, 0, 11); });
     }},
    {"handle channels and pipes",
     [](const std::wstring&) {
         HANDLE writer;
         const HANDLE reader = win32::CreatePipe(&writer, 0, nullptr);
         win32::WinChannel* in = win32::WinChannel::Create(reader);
         win32::WinChannel* out = win32::WinChannel::Wrap(writer, true);
         out->Write("x", 1);
         win32::CloseHandle(writer);
         out->Close();
         char buffer[1];
         in->Read(buffer, 1);
         // A pipe reports its end only when no write handle is left, so both closes come first;
         // with one still open this read would wait.
         EXPECT_EQ(win32::ReadPipe(in->Handle(), buffer, 1, nullptr), 0u);
     }},
    {"monitor waits",
     [](const std::wstring& path) {
         thread::TNSynchronized guard(&path);
         // Nothing notifies the monitor beforehand, so the wait has to come back by itself.
         guard.WaitFor(0);
         guard.Notify();
     }},
};

INSTANTIATE_TEST_SUITE_P(Paths, HandleLeaks, ::testing::ValuesIn(kLeakCases));

} // namespace
} // namespace tnfoundation
