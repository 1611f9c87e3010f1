#pragma once

#include <cstdarg>

#include "foundation/base/ArgumentList.h"
#include "foundation/Ref.h"
#include "foundation/data/ITNString.h"

namespace tnfoundation {
namespace base {

// Formats the message and throws the exception made from it. Inlined into
// each throwing function, so that the throwing function is the first frame of
// the exception's trace; the exception keeps its own clone of the message.
template <class Exception>
[[noreturn]] __attribute__((always_inline)) inline void ThrowFormattedV(const char* format, va_list args)
{
    Ref<data::ITNString> message;
    data::ITNString::FormatV(&message, format, args);
    throw Exception(message);
}

// A throwing function with a format and its arguments.
#define TN_DEFINE_FORMATTED_THROW(Function, Exception)           \
    void Function(const char* format, ...)                       \
    {                                                            \
        ::tnfoundation::base::ArgumentList list;                 \
        va_start(list.args, format);                             \
        ::tnfoundation::base::ThrowFormattedV<Exception>(format, list.args); \
    }

// Constructor and destructor of an exception without fields of its own.
#define TN_DEFINE_EXCEPTION(Name, Base)                     \
    Name::Name(data::ITNString* message) : Base(message, 0) \
    {                                                       \
    }                                                       \
    Name::~Name() = default;

// Constructor and destructor of a system error without fields of its own.
#define TN_DEFINE_SYS_ERROR(Name)                                                   \
    Name::Name(data::ITNString* message, const char* domain, int32_t code)          \
        : ::tnfoundation::system::TNSysError(message, domain, code, 0)              \
    {                                                                               \
    }                                                                               \
    Name::~Name() = default;

} // namespace base
} // namespace tnfoundation
