#pragma once

#include <cstdint>

#include "foundation/data/TNRange.h"

namespace tnfoundation {

namespace base {

// The out-of-line halves of the argument checks that operations make inline:
// each throws the exception its check stands for.

// A pointer argument is null: TNNullPtr.
[[noreturn]] void CheckNotNullFailed();
// A (pointer, length) pair with a non-zero length and a negative length or a
// null pointer: "length < 0" or TNNullPtr.
[[noreturn]] void CheckLengthFailed(int64_t length, const void* pointer);
// A negative size or capacity: "size < 0".
[[noreturn]] void CheckSizeFailed(int64_t size);
// An index that, taken as unsigned, is not below the count: TNOutOfRange.
[[noreturn]] void CheckIndexFailed(int64_t index, uint64_t count);
// A range that does not lie within [0, count]: TNOutOfRange.
[[noreturn]] void CheckRangeFailed(const data::TNRange& range, uint64_t count);

// The inline checks themselves.
inline void CheckNotNull(const void* pointer)
{
    if (pointer == nullptr)
        CheckNotNullFailed();
}

inline void CheckLength(int64_t length, const void* pointer)
{
    if (length != 0 && (length < 0 || pointer == nullptr))
        CheckLengthFailed(length, pointer);
}

inline void CheckSize(int64_t size)
{
    if (size < 0)
        CheckSizeFailed(size);
}

inline void CheckIndex(int64_t index, uint64_t count)
{
    if (static_cast<uint64_t>(index) >= count)
        CheckIndexFailed(index, count);
}

inline void CheckRange(const data::TNRange& range, uint64_t count)
{
    if (!range.IsValidFor(count))
        CheckRangeFailed(range, count);
}

} // namespace base
} // namespace tnfoundation
