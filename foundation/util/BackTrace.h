#pragma once

#include <cstdint>

#include "foundation/util/ITNStackTrace.h"

namespace tnfoundation {
namespace data {
class ITNString;
class ITNStringAppender;
} // namespace data

namespace util {

// The return addresses of the capturing thread's stack, at most 32, taken
// when the trace is made and immutable afterwards.
class BackTrace : public ITNStackTrace {
public:
    static constexpr uint32_t kMaximumFrames = 32;

    // A new trace with one reference in *out; leaves out CaptureFrames, Capture
    // and Capture's caller, then skip further frames.
    static BackTrace** Capture(BackTrace** out, uint32_t skip);
    // The same, returned; null when there is no memory for it (instead of
    // throwing, for the out-of-memory exception itself).
    static BackTrace* CaptureUnlessShort(uint32_t skip);
    // Up to maximum return addresses of the caller's stack after skip + 1
    // frames (this function's own included); the count stored.
    static uint32_t CaptureFrames(void** frames, uint32_t maximum, uint32_t skip);

    // One line per frame: "%4d %#p", with symbol, file and line when the
    // symbol services know them.
    void Describe(data::ITNStringAppender& out) override;
    static void PrintFrames(void* const* frames, int32_t count, data::ITNStringAppender* out);

    // The undecorated form of a decorated name; the name itself when the
    // symbol services cannot undecorate it.
    static void Demangle(data::ITNString** out, const char* name);
    static data::ITNString* Demangle(const char* name);
    static void AppendDemangled(const char* name, data::ITNStringAppender* out);

    int32_t Count() const { return count_; }
    void* Frame(int32_t index) const { return frames_[index]; }

private:
    // Frames zeroed; the count comes from the allocation form.
    BackTrace() noexcept {}

    int32_t count_ = 0;
    void* frames_[kMaximumFrames] = {};
};

} // namespace util
} // namespace tnfoundation
