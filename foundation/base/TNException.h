#pragma once

#include <typeinfo>

#include "foundation/base/ITNException.h"

namespace tnfoundation {
class ITNType;
namespace data { struct TNRange; }

namespace base {

// Constructors stay out of line: the back trace counts the frames between the
// capture and the function that made the exception.
#define TN_EXCEPTION_CONSTRUCTOR __attribute__((noinline, optimize("no-optimize-sibling-calls")))

// An exception with a message and the back trace of the thread that made it.
// Copies clone the message and share the trace.
class TNException : public ITNException {
public:
    TN_EXCEPTION_CONSTRUCTOR explicit TNException(data::ITNString* message);
    // For derived constructors: skipFrames frames above this constructor's
    // caller are left out of the trace as well.
    TN_EXCEPTION_CONSTRUCTOR TNException(data::ITNString* message, int32_t skipFrames);
    TNException(const TNException& other);
    ~TNException() override;

    data::ITNString* Message() const override;
    util::ITNStackTrace* Trace() const override;
    void Log(int32_t level) const override;

protected:
    // For TNOutOfMemory, whose trace must not recurse into another allocation failure.
    struct NoTraceOnShortage {};
    TN_EXCEPTION_CONSTRUCTOR TNException(data::ITNString* message, NoTraceOnShortage);

    data::ITNString* message_;
    util::ITNStackTrace* trace_;
};

// The members of the family without fields of their own.
#define TN_DECLARE_EXCEPTION(Name, Base)                                   \
    class Name : public Base {                                            \
    public:                                                               \
        TN_EXCEPTION_CONSTRUCTOR explicit Name(data::ITNString* message); \
        Name(const Name&) = default;                                      \
        ~Name() override;                                                 \
    }

TN_DECLARE_EXCEPTION(TNAbort, TNException);
TN_DECLARE_EXCEPTION(TNBadCast, TNException);
TN_DECLARE_EXCEPTION(TNIllegalArgument, TNException);
TN_DECLARE_EXCEPTION(TNIllegalState, TNException);
TN_DECLARE_EXCEPTION(TNNotYetImplemented, TNException);
TN_DECLARE_EXCEPTION(TNNullPtr, TNException);
TN_DECLARE_EXCEPTION(TNOutOfRange, TNException);
TN_DECLARE_EXCEPTION(TNUnsupportedOperation, TNException);

// Message "Out of memory" unless one is given; its trace is left out when
// there is no memory for it.
class TNOutOfMemory : public TNException {
public:
    TN_EXCEPTION_CONSTRUCTOR TNOutOfMemory();
    TN_EXCEPTION_CONSTRUCTOR explicit TNOutOfMemory(data::ITNString* message);
    TNOutOfMemory(const TNOutOfMemory&) = default;
    ~TNOutOfMemory() override;
};

// Throwing functions. Those ending in F take a format of the format language.
[[noreturn]] void ThrowException(data::ITNString* message);
[[noreturn]] void ThrowExceptionF(const char* format, ...);
[[noreturn]] void ThrowAbortF(const char* format, ...);
[[noreturn]] void ThrowIllegalArgumentF(const char* format, ...);
[[noreturn]] void ThrowIllegalStateF(const char* format, ...);
[[noreturn]] void ThrowOutOfRangeF(const char* format, ...);
[[noreturn]] void ThrowUnsupportedOperationF(const char* format, ...);
// "Cannot cast <object's class> to <target>".
[[noreturn]] void ThrowBadCast(const std::type_info& target, const ITNType* object);
[[noreturn]] void ThrowNotYetImplemented(const char* function);
[[noreturn]] void ThrowNullPtr();
[[noreturn]] void ThrowOutOfMemory();
// "Index out of bounds %d  [%d:%d]" with the index, the range's start and end.
[[noreturn]] void ThrowIndexOutOfBounds(int32_t index, data::TNRange range);
[[noreturn]] void ThrowIndexOutOfBounds(int32_t index, uint64_t count);

} // namespace base
} // namespace tnfoundation
