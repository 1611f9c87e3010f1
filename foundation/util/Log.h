#pragma once

#include <cstdarg>
#include <cstdint>

namespace tnfoundation {
class ITNType;

namespace util {

class ITNLog;

// The process's default log, the standard log unless another was set. The
// caller gets no reference.
ITNLog* DefaultLog();
// Retains the log and makes it the default; the previous one is released.
void SetDefaultLog(ITNLog* log);

// Lines on the default log at a fixed level.
void LogFatal(const char* format, ...);
void LogError(const char* format, ...);
void LogWarn(const char* format, ...);
void LogInfo(const char* format, ...);
void LogDebug(const char* format, ...);
void LogTrace(const char* format, ...);

void LogAt(int32_t level, const char* format, ...);
void LogAtV(int32_t level, const char* format, va_list args);
void LogObjectAt(int32_t level, ITNType* object);
void LogTo(ITNLog* log, int32_t level, const char* format, ...);
// The object's description at level -1 ("OFF"), which almost every log writes.
void LogPrint(ITNType* object);

} // namespace util
} // namespace tnfoundation
