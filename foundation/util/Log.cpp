/*
 * Routes diagnostic messages to one process-wide log that can be replaced at run time. The
 * fixed-level functions and LogAt pack their arguments and meet in LogAtV, which, like
 * LogObjectAt, takes a counted reference to the default log, writes through it and drops it. The
 * first use installs the standard log when none was set. LogTo bypasses the default.
 */
#include "foundation/util/Log.h"

#include <windows.h>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/base/ArgumentList.h"
#include "foundation/Ref.h"
#include "foundation/util/StdStreamLog.h"

namespace tnfoundation {
namespace util {

namespace {

// Guards the default pointer together with the reference a writer takes, so
// that a log replaced while another thread writes through it lives until that
// line is written.
SRWLOCK gDefaultLogLock = SRWLOCK_INIT;
ITNLog* gDefaultLog = nullptr;

// The default log with one reference for the caller.
ITNLog* RetainDefaultLog()
{
    ::AcquireSRWLockShared(&gDefaultLogLock);
    ITNLog* log = ITNType::Retain(gDefaultLog);
    ::ReleaseSRWLockShared(&gDefaultLogLock);
    if (log != nullptr)
        return log;
    // Called with no lock held, so another thread may set a default meanwhile; the second test
    // under the exclusive lock keeps that one.
    ITNLog* standard = StdStreamLog::Standard();
    ::AcquireSRWLockExclusive(&gDefaultLogLock);
    if (gDefaultLog == nullptr)
        gDefaultLog = standard;
    log = ITNType::Retain(gDefaultLog);
    ::ReleaseSRWLockExclusive(&gDefaultLogLock);
    return log;
}

} // namespace

ITNLog* DefaultLog()
{
    const Ref<ITNLog> log(RetainDefaultLog());
    return log;
}

void SetDefaultLog(ITNLog* log)
{
    base::CheckNotNull(log);
    // Retained before the swap, so setting the log that is already the default cannot drop its
    // count to zero.
    ITNType::Retain(log);
    ::AcquireSRWLockExclusive(&gDefaultLogLock);
    ITNLog* previous = gDefaultLog;
    gDefaultLog = log;
    ::ReleaseSRWLockExclusive(&gDefaultLogLock);
    // Released outside the lock: a last release can run a destructor, and one that logged would
    // wait on a lock its own thread holds.
    ITNType::Release(previous);
}

void LogAtV(int32_t level, const char* format, va_list args)
{
    const Ref<ITNLog> log(RetainDefaultLog());
    log->LogV(level, format, args);
}

void LogObjectAt(int32_t level, ITNType* object)
{
    const Ref<ITNLog> log(RetainDefaultLog());
    log->LogObject(level, object);
}

void LogPrint(ITNType* object)
{
    LogObjectAt(LogLevelOff, object);
}

void LogTo(ITNLog* log, int32_t level, const char* format, ...)
{
    base::ArgumentList list;
    va_start(list.args, format);
    log->LogV(level, format, list.args);
}

#define TN_DEFINE_LOG_AT_LEVEL(Function, level) \
    void Function(const char* format, ...)      \
    {                                           \
        base::ArgumentList list;                \
        va_start(list.args, format);            \
        LogAtV(level, format, list.args);       \
    }

TN_DEFINE_LOG_AT_LEVEL(LogFatal, LogLevelFatal)
TN_DEFINE_LOG_AT_LEVEL(LogError, LogLevelError)
TN_DEFINE_LOG_AT_LEVEL(LogWarn, LogLevelWarn)
TN_DEFINE_LOG_AT_LEVEL(LogInfo, LogLevelInfo)
TN_DEFINE_LOG_AT_LEVEL(LogDebug, LogLevelDebug)
TN_DEFINE_LOG_AT_LEVEL(LogTrace, LogLevelTrace)

void LogAt(int32_t level, const char* format, ...)
{
    base::ArgumentList list;
    va_start(list.args, format);
    LogAtV(level, format, list.args);
}

} // namespace util
} // namespace tnfoundation
