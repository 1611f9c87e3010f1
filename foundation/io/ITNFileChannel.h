#pragma once

#include "foundation/io/ITNChannel.h"

namespace tnfoundation {
namespace io {

// A channel on a file, which can also seek and change its length.
class ITNFileChannel : public ITNChannel {
public:
    // whence: 0 from the beginning, 1 from the current position, 2 from the end.
    virtual ITNFileChannel* Seek(int64_t offset, int32_t whence) = 0;
    virtual int64_t Position() = 0;
    virtual int64_t Size() = 0;
    virtual ITNFileChannel* SetLength(int64_t length) = 0;
};

} // namespace io
} // namespace tnfoundation
