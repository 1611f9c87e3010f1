#pragma once

#include <cstdarg>
#include <cstdint>

#include "foundation/ITNType.h"

namespace tnfoundation {
namespace util {

// Log levels: a message of level m is written by a log at threshold t when m <= t.
enum LogLevel : int32_t {
    LogLevelOff = -1,
    LogLevelFatal = 0,
    LogLevelError = 1,
    LogLevelWarn = 2,
    LogLevelInfo = 3,
    LogLevelDebug = 4,
    LogLevelTrace = 5,
    LogLevelAll = 6,
};

// A destination of diagnostic lines with a threshold.
class ITNLog : public ITNType {
public:
    virtual int32_t GetLevel() = 0;
    virtual void SetLevel(int32_t level) = 0;
    // A line whose message is the object's description.
    virtual void LogObject(int32_t level, ITNType* object) = 0;
    // A line whose message is the format with its arguments.
    virtual void LogV(int32_t level, const char* format, va_list args) = 0;
};

} // namespace util
} // namespace tnfoundation
