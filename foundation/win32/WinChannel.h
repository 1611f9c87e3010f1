#pragma once

#include "foundation/io/ITNChannel.h"

namespace tnfoundation {
namespace win32 {

// A channel over any handle, which it owns and closes.
class WinChannel : public io::ITNChannel {
public:
    // Takes over the handle; one reference. When the channel cannot be made
    // the handle stays the caller's.
    static void Create(WinChannel** out, HANDLE handle);
    static WinChannel* Create(HANDLE handle);
    // Autoreleased, over the handle itself or over a duplicate of it (same
    // access, not inheritable), which leaves the caller's handle alone.
    static WinChannel* Wrap(HANDLE handle, bool duplicate);

    uint32_t Read(void* buffer, size_t count) override;
    uint32_t Write(const void* bytes, size_t count) override;
    // Nothing.
    void Flush() override;
    // A second Close does nothing.
    void Close() override;
    HANDLE Handle() override;
    const void* Source() override;

private:
    explicit WinChannel(HANDLE handle) noexcept : handle_(handle) {}
    ~WinChannel() override;

    HANDLE handle_;
};

} // namespace win32
} // namespace tnfoundation
