#pragma once

#include "foundation/base/TNException.h"
#include "foundation/util/ITNStackTrace.h"

namespace tnfoundation {
namespace testing {

// An exception without a back trace, as an out-of-memory exception is when
// there was no memory for its trace.
class TracelessException : public base::TNException {
public:
    explicit TracelessException(data::ITNString* message) : TNException(message)
    {
        ITNType::Release(trace_);
        trace_ = nullptr;
    }
};

} // namespace testing
} // namespace tnfoundation
