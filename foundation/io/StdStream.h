#pragma once

#include "foundation/io/ITNChannel.h"

namespace tnfoundation {
namespace io {

// One of the process's standard handles, fetched anew for every operation and
// never owned. A process without that handle reads and writes nothing.
class StdStream : public ITNChannel {
public:
    // The three channels, made once each, immortal.
    static StdStream* StdIn();
    static StdStream* StdOut();
    static StdStream* StdErr();

    uint32_t Read(void* buffer, size_t count) override;
    uint32_t Write(const void* bytes, size_t count) override;
    void Flush() override;
    void Close() override;
    HANDLE Handle() override;
    const void* Source() override;

private:
    explicit StdStream(int32_t stdHandleId);
    // The immortal channel of a handle number, in static storage.
    template <int32_t StdHandleId>
    static StdStream* Instance();

    int32_t stdHandleId_;
};

} // namespace io
} // namespace tnfoundation
