#pragma once

#include "foundation/data/ITNData.h"

namespace tnfoundation {
namespace data {

// Bytes that can be changed, grown and shrunk. Every edit checks its
// arguments before it changes anything and returns the data itself. The
// bytes of an edit may lie in the data itself.
class ITNMutableData : public ITNData {
public:
    virtual uint8_t* MutableBytes() = 0;
    // Bytes added at the end are zero.
    virtual ITNMutableData* SetLength(int64_t length) = 0;

    // The range is replaced by count bytes.
    ITNMutableData* ReplaceBytes(TNRange range, const void* bytes, int64_t count);
    ITNMutableData* AppendBytes(const void* bytes, int64_t count);
    ITNMutableData* AppendData(ITNData* other);
    ITNMutableData* IncreaseLength(int64_t extra);
    ITNMutableData* InsertBytes(uint64_t index, const void* bytes, int64_t count);
    ITNMutableData* InsertData(uint64_t index, ITNData* other);
    ITNMutableData* DeleteRange(TNRange range);
    // Overwrites the range with as many bytes as it is long.
    ITNMutableData* ReplaceBytesInRange(TNRange range, const void* bytes);
    ITNMutableData* ReplaceWithData(TNRange range, ITNData* other);
    ITNMutableData* ReplaceWithSubdata(TNRange range, ITNData* other, TNRange otherRange);
    ITNMutableData* SetData(ITNData* other);
    ITNMutableData* SetBytes(const void* bytes, int64_t count);
    // Zeroes the range.
    ITNMutableData* ResetBytes(TNRange range);

protected:
    ITNMutableData() noexcept {}
};

} // namespace data
} // namespace tnfoundation
