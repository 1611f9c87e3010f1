#pragma once

#include <cstdint>

#include "foundation/io/ITNChannel.h"

namespace tnfoundation {
namespace data { class ITNData; }

namespace io {

// The most one read or write hands to the system at once: larger requests
// transfer this much and report it, so that a count never wraps at 32 bits.
constexpr uint32_t kMaxTransfer = 0x80000000u;

inline DWORD TransferCount(size_t count)
{
    return count < kMaxTransfer ? static_cast<DWORD>(count) : kMaxTransfer;
}

// Hands the bytes to write(bytes, count), which takes some of them and
// answers how many, until all are taken or a call takes none (a system may
// report success with nothing written); the count taken.
template <class Write>
uint64_t WriteInPieces(const uint8_t* bytes, uint64_t length, Write write)
{
    uint64_t taken = 0;
    while (taken < length) {
        const uint64_t count = write(bytes + taken, length - taken);
        if (count == 0)
            break;
        taken += count;
    }
    return taken;
}

// Reads exactly count bytes: TNEndOfFile "<End Of File>" with the channel's
// Source when the input ends first.
void ReadFully(ITNChannel* channel, void* buffer, int64_t count);
// Writes all bytes of the data, in as many writes as it takes; the count
// written, less than the length when a write took nothing.
uint64_t WriteData(ITNChannel* channel, data::ITNData* data);

} // namespace io
} // namespace tnfoundation
