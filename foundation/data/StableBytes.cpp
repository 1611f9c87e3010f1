/*
 * Gives bytes that stay valid while a buffer is changed, by copying them first if they start
 * inside that buffer.
 */
#include "foundation/data/StableBytes.h"

#include <cstdint>
#include <cstring>

#include "foundation/base/Malloc.h"

namespace tnfoundation {
namespace data {

namespace {

bool LiesWithin(const void* bytes, const void* buffer, size_t length)
{
    const auto at = reinterpret_cast<uintptr_t>(bytes);
    const auto first = reinterpret_cast<uintptr_t>(buffer);
    // Subtracting avoids an overflow of first + length. For a buffer at 1000 with length 16, 1015
    // is inside and 1016 is not.
    return buffer != nullptr && at >= first && at - first < length;
}

} // namespace

// bytes_ is chosen by looking at copy_, so copy_ has to be initialized first, which depends on
// their order in the class.
StableBytes::StableBytes(const void* bytes, size_t count, const void* buffer, size_t length)
    : copy_(count != 0 && LiesWithin(bytes, buffer, length) ? base::Malloc::Alloc(count) : nullptr),
      bytes_(copy_ != nullptr ? copy_ : bytes)
{
    if (copy_ != nullptr)
        std::memcpy(copy_, bytes, count);
}

StableBytes::~StableBytes()
{
    base::Malloc::Dealloc(copy_);
}

} // namespace data
} // namespace tnfoundation
