/*
 * Captures return addresses of the current stack, prints them with symbols where known, and
 * undecorates C++ names. Capturing stores bare addresses only; the symbol look-ups wait until
 * Describe or PrintFrames runs. Both capture forms go through CaptureFrames at the same call
 * depth, which their skip counts rely on.
 */
#include "foundation/util/BackTrace.h"

#include <windows.h>

#include <cstdlib>

#include "foundation/data/ITNStringAppender.h"
#include "foundation/impl/UTF16Builder.h"
#include "foundation/util/SymbolServices.h"

namespace tnfoundation {
namespace util {

namespace {

// Without inlining and sibling calls every function of the capture path
// keeps its own frame, so the frames to leave out can be counted.
#define TN_CAPTURE_PATH __attribute__((noinline, optimize("no-optimize-sibling-calls")))

// Debug-help flags: no Microsoft keywords (0x2), no this-pointer qualifiers
// (0x20, 0x40), no access specifiers (0x80), no throw signatures (0x100), no
// member type (0x200).
constexpr uint32_t kUndecorateFlags = 994;
constexpr uint32_t kNameCapacity = 256;

// A symbol record followed by room for its name.
struct SymbolRecord {
    // SYMBOL_INFO ends in a one-character Name, so longer names run on into the next member, which
    // must stay directly behind it.
    SYMBOL_INFO info;
    char name[kNameCapacity];
};

void PrintFrame(int32_t number, void* frame, data::ITNStringAppender* out)
{
    SymbolRecord symbol = {};
    // The debug-help functions require the size fields to be set before the call.
    symbol.info.SizeOfStruct = sizeof(SYMBOL_INFO);
    symbol.info.MaxNameLen = kNameCapacity;
    IMAGEHLP_LINE64 line = {};
    line.SizeOfStruct = sizeof(IMAGEHLP_LINE64);
    uint32_t lineDisplacement = 0;
    // The step through uintptr_t widens a 32-bit address with zeros, so 0x80001000 does not gain
    // high one bits.
    const uint64_t address = reinterpret_cast<uintptr_t>(frame);
    const bool named = SymbolServices::FromAddress(address, nullptr, &symbol.info) != 0;
    const bool located = SymbolServices::LineFromAddress(address, &lineDisplacement, &line) != 0;
    // Both look-ups must succeed; a frame with a symbol but no line information prints as a bare
    // address.
    if (named && located)
        data::ITNStringAppender::AppendFormat(out, "%4d %#p %s (%s:%d)\n", number, frame, symbol.info.Name,
                                              line.FileName, static_cast<int>(line.LineNumber));
    else
        data::ITNStringAppender::AppendFormat(out, "%4d %#p\n", number, frame);
}

} // namespace

TN_CAPTURE_PATH BackTrace** BackTrace::Capture(BackTrace** out, uint32_t skip)
{
    BackTrace* trace = new BackTrace;
    // A skip of 0 becomes 2 here and 3 in CaptureFrames: its own frame, this one and the caller's.
    // A helper put in between would shift the count.
    trace->count_ = static_cast<int32_t>(CaptureFrames(trace->frames_, kMaximumFrames, skip + 2));
    *out = trace;
    return out;
}

TN_CAPTURE_PATH BackTrace* BackTrace::CaptureUnlessShort(uint32_t skip)
{
    // malloc reports a shortage as null, which lets this path return instead of raising another
    // exception.
    void* block = std::malloc(sizeof(BackTrace));
    if (block == nullptr)
        return nullptr;
    BackTrace* trace = new (block) BackTrace;
    trace->count_ = static_cast<int32_t>(CaptureFrames(trace->frames_, kMaximumFrames, skip + 2));
    return trace;
}

TN_CAPTURE_PATH uint32_t BackTrace::CaptureFrames(void** frames, uint32_t maximum, uint32_t skip)
{
    return ::RtlCaptureStackBackTrace(skip + 1, maximum, frames, nullptr);
}

void BackTrace::Describe(data::ITNStringAppender& out)
{
    PrintFrames(frames_, count_, &out);
}

void BackTrace::PrintFrames(void* const* frames, int32_t count, data::ITNStringAppender* out)
{
    for (int32_t i = 0; i < count; ++i)
        PrintFrame(i + 1, frames[i], out);
}

void BackTrace::Demangle(data::ITNString** out, const char* name)
{
    // Detach hands the string to the caller through out, while the other overload returns an
    // autoreleased one.
    impl::UTF16BuilderT<255> text;
    AppendDemangled(name, &text);
    text.Detach(out);
}

data::ITNString* BackTrace::Demangle(const char* name)
{
    impl::UTF16BuilderT<255> text;
    AppendDemangled(name, &text);
    return text.DetachAutoreleased();
}

void BackTrace::AppendDemangled(const char* name, data::ITNStringAppender* out)
{
    char buffer[kNameCapacity];
    // On failure the buffer is ignored and the given name is appended whole, not cut to the
    // buffer's size.
    const bool undecorated = SymbolServices::Undecorate(name, buffer, sizeof buffer, kUndecorateFlags) != 0;
    data::ITNStringAppender::AppendCString(out, undecorated ? buffer : name);
}

} // namespace util
} // namespace tnfoundation
