#pragma once

#include <cstddef>

namespace tnfoundation {
namespace data {

// The source bytes of an edit, or a heap copy of them when they lie in the
// buffer being edited, which the edit moves or frees while it reads them.
class StableBytes {
public:
    // bytes: count bytes to read; buffer: the length bytes the edit changes.
    StableBytes(const void* bytes, size_t count, const void* buffer, size_t length);
    ~StableBytes();

    StableBytes(const StableBytes&) = delete;
    StableBytes& operator=(const StableBytes&) = delete;

    const void* Bytes() const { return bytes_; }

private:
    void* copy_;
    const void* bytes_;
};

} // namespace data
} // namespace tnfoundation
