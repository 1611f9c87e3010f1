/*
 * Moves whole buffers through a channel whose single calls may transfer less than asked, by
 * calling again for the rest. A short read ends in an exception, a short write in a smaller count.
 */
#include "foundation/io/ChannelIO.h"

#include "foundation/base/ArgumentChecks.h"
#include "foundation/data/ITNData.h"
#include "foundation/impl/TNASCIIWrapper.h"
#include "foundation/impl/TNLiteralCache.h"
#include "foundation/io/IOExceptions.h"

namespace tnfoundation {
namespace io {

void ReadFully(ITNChannel* channel, void* buffer, int64_t count)
{
    base::CheckNotNull(channel);
    base::CheckLength(count, buffer);
    auto* at = static_cast<uint8_t*>(buffer);
    auto remaining = static_cast<uint64_t>(count);
    while (remaining != 0) {
        // May return fewer bytes than asked: 10 wanted and 4 read leave 6 for the next round,
        // while 0 means the input has ended.
        const uint32_t read = channel->Read(at, remaining);
        if (read == 0) {
            static const char kEndOfFile[] = "<End Of File>";
            throw TNEndOfFile(impl::TNLiteralCache::Add(kEndOfFile, sizeof kEndOfFile - 1), channel->Source());
        }
        at += read;
        remaining -= read;
    }
}

uint64_t WriteData(ITNChannel* channel, data::ITNData* data)
{
    base::CheckNotNull(channel);
    base::CheckNotNull(data);
    return WriteInPieces(data->Bytes(), data->Length(),
                         [channel](const uint8_t* bytes, uint64_t count) { return channel->Write(bytes, count); });
}

} // namespace io
} // namespace tnfoundation
