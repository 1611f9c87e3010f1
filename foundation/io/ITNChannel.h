#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "foundation/ITNType.h"

namespace tnfoundation {
namespace io {

// A byte stream over a Windows handle with blocking reads and writes. Counts
// reach the system as 32-bit values.
class ITNChannel : public ITNType {
public:
    // Bytes read; 0 at the end of the input.
    virtual uint32_t Read(void* buffer, size_t count) = 0;
    virtual uint32_t Write(const void* bytes, size_t count) = 0;
    virtual void Flush() = 0;
    virtual void Close() = 0;
    virtual HANDLE Handle() = 0;
    // Names the origin of the channel's data for TNEndOfFile; null here.
    virtual const void* Source() = 0;
};

} // namespace io
} // namespace tnfoundation
