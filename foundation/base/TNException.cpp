/*
 * Builds, copies and throws the foundation's exceptions. Each exception owns a clone of its
 * message and a reference to its trace, so the throwing functions can format into a local Ref that
 * is released while the stack unwinds. The constructors and throwing functions cooperate on frame
 * counts, so that a trace begins where the exception was made. Running out of memory takes a
 * separate path that formats nothing and accepts a missing trace.
 */
#include "foundation/base/TNException.h"

#include <cstdarg>
#include <cstdlib>

#include "foundation/base/ExceptionDefinitions.h"
#include "foundation/base/TypeName.h"
#include "foundation/data/ITNString.h"
#include "foundation/data/TNRange.h"
#include "foundation/impl/TNASCIIWrapper.h"
#include "foundation/impl/TNLiteralCache.h"
#include "foundation/util/BackTrace.h"
#include "foundation/util/Log.h"

namespace tnfoundation {
namespace base {

namespace {

// A null message stays null; otherwise the new reference belongs to the exception, and its
// destructor releases it.
data::ITNString* CloneMessage(data::ITNString* message)
{
    return message != nullptr ? static_cast<data::ITNString*>(message->Clone()) : nullptr;
}

// Always inlined, so that ThrowIndexOutOfBounds and not this helper is the first frame of the
// trace. The casts match %d and keep only the low 32 bits of a bound: an end of 4294967296 prints
// as 0.
[[noreturn]] __attribute__((always_inline)) inline void ThrowOutOfBounds(int32_t index, uint64_t start,
                                                                          uint64_t end)
{
    Ref<data::ITNString> message;
    data::ITNString::Format(&message, "Index out of bounds %d  [%d:%d]", index, static_cast<int32_t>(start),
                            static_cast<int32_t>(end));
    throw TNOutOfRange(message);
}

} // namespace

ITNException::~ITNException() = default;

data::ITNString* ITNException::ClassName(const ITNException& error)
{
    // typeid on a reference to a polymorphic class gives the dynamic type, so a handler that
    // catches the base still gets the derived name.
    return TypeName(typeid(error));
}

void* ITNException::operator new(std::size_t size)
{
    void* memory = std::malloc(size);
    if (memory == nullptr)
        ThrowOutOfMemory();
    return memory;
}

void ITNException::operator delete(void* memory) noexcept
{
    std::free(memory);
}

// The capture stands in each constructor itself: it leaves out its caller's
// frame and skipFrames more, so the trace starts in the function that made
// the exception.
TNException::TNException(data::ITNString* message) : message_(CloneMessage(message)), trace_(nullptr)
{
    // When a constructor throws, its own destructor does not run, so the cloned message has to be
    // released by hand.
    try {
        util::BackTrace* trace;
        trace_ = *util::BackTrace::Capture(&trace, 0);
    } catch (...) {
        ITNType::Release(message_);
        throw;
    }
}

TNException::TNException(data::ITNString* message, int32_t skipFrames)
    : message_(CloneMessage(message)), trace_(nullptr)
{
    try {
        util::BackTrace* trace;
        // The one extra frame is the derived constructor. TNNullPtr passes 0, Capture gets 1, and
        // the trace starts in ThrowNullPtr.
        trace_ = *util::BackTrace::Capture(&trace, static_cast<uint32_t>(skipFrames) + 1);
    } catch (...) {
        ITNType::Release(message_);
        throw;
    }
}

// The skip of 1 leaves out the TNOutOfMemory constructor, as in the constructor above. trace_ may
// end up null here, so users of Trace must test for it as Log does.
TNException::TNException(data::ITNString* message, NoTraceOnShortage)
    : message_(CloneMessage(message)), trace_(util::BackTrace::CaptureUnlessShort(1))
{
}

// message_ is initialised before trace_, so a Clone that throws leaves no extra trace reference
// behind.
TNException::TNException(const TNException& other)
    : ITNException(other), message_(CloneMessage(other.message_)), trace_(ITNType::Retain(other.trace_))
{
}

TNException::~TNException()
{
    ITNType::Release(trace_);
    ITNType::Release(message_);
}

data::ITNString* TNException::Message() const
{
    return message_;
}

util::ITNStackTrace* TNException::Trace() const
{
    return trace_;
}

void TNException::Log(int32_t level) const
{
    if (Trace() != nullptr)
        util::LogAt(level, "%&: %@\nTrace: %@", this, Message(), Trace());
    else
        util::LogAt(level, "%&: %@", this, Message());
}

// These constructors pass 0 as skipFrames, which is right only while they call TNException
// directly; another constructor in between would add a frame to the trace.
TN_DEFINE_EXCEPTION(TNAbort, TNException)
TN_DEFINE_EXCEPTION(TNBadCast, TNException)
TN_DEFINE_EXCEPTION(TNIllegalArgument, TNException)
TN_DEFINE_EXCEPTION(TNIllegalState, TNException)
TN_DEFINE_EXCEPTION(TNNotYetImplemented, TNException)
TN_DEFINE_EXCEPTION(TNNullPtr, TNException)
TN_DEFINE_EXCEPTION(TNOutOfRange, TNException)
TN_DEFINE_EXCEPTION(TNUnsupportedOperation, TNException)

TNOutOfMemory::TNOutOfMemory()
    : TNException(impl::TNLiteralCache::Add("Out of memory", 13), NoTraceOnShortage{})
{
}

TNOutOfMemory::TNOutOfMemory(data::ITNString* message) : TNException(message, NoTraceOnShortage{})
{
}

TNOutOfMemory::~TNOutOfMemory() = default;

// The message is used as it stands, so percent signs in it are not read as a format.
void ThrowException(data::ITNString* message)
{
    throw TNException(message);
}

TN_DEFINE_FORMATTED_THROW(ThrowExceptionF, TNException)
TN_DEFINE_FORMATTED_THROW(ThrowAbortF, TNAbort)
TN_DEFINE_FORMATTED_THROW(ThrowIllegalArgumentF, TNIllegalArgument)
TN_DEFINE_FORMATTED_THROW(ThrowIllegalStateF, TNIllegalState)
TN_DEFINE_FORMATTED_THROW(ThrowOutOfRangeF, TNOutOfRange)
TN_DEFINE_FORMATTED_THROW(ThrowUnsupportedOperationF, TNUnsupportedOperation)

void ThrowBadCast(const std::type_info& target, const ITNType* object)
{
    Ref<data::ITNString> message;
    // %& takes the object and prints its class, while %@ prints the string made from the target
    // type.
    data::ITNString::Format(&message, "Cannot cast <%&> to <%@>", object, TypeName(target));
    throw TNBadCast(message);
}

void ThrowNotYetImplemented(const char* function)
{
    Ref<data::ITNString> message;
    data::ITNString::Format(&message, "function not implemented: %s", function);
    throw TNNotYetImplemented(message);
}

void ThrowNullPtr()
{
    throw TNNullPtr(data::ITNString::Empty());
}

// Takes no message, because formatting one would need memory just when there is none to spare.
void ThrowOutOfMemory()
{
    throw TNOutOfMemory();
}

void ThrowIndexOutOfBounds(int32_t index, data::TNRange range)
{
    // The end is exclusive: index 5 against start 2 and length 3 reads "Index out of bounds 5
    // [2:5]".
    ThrowOutOfBounds(index, range.start, range.start + range.length);
}

void ThrowIndexOutOfBounds(int32_t index, uint64_t count)
{
    ThrowOutOfBounds(index, 0, count);
}

} // namespace base
} // namespace tnfoundation
