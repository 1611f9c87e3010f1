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

// Reads exactly count bytes: TNEndOfFile "<End Of File>" with the channel's
// Source when the input ends first.
void ReadFully(ITNChannel* channel, void* buffer, int64_t count);
// Writes all bytes of the data, in as many writes as it takes; the count written.
uint64_t WriteData(ITNChannel* channel, data::ITNData* data);

} // namespace io
} // namespace tnfoundation
