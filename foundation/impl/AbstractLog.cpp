/*
 * Keeps a log's threshold, accessed atomically, and shows it by name in the log's description.
 */
#include "foundation/impl/AbstractLog.h"

#include "foundation/data/ITNStringAppender.h"

namespace tnfoundation {
namespace impl {

int32_t AbstractLog::GetLevel()
{
    // Other threads may change the level while this one logs.
    return __atomic_load_n(&level_, __ATOMIC_RELAXED);
}

void AbstractLog::SetLevel(int32_t level)
{
    // Relaxed order keeps the value whole but orders no other memory accesses.
    __atomic_store_n(&level_, level, __ATOMIC_RELAXED);
}

void AbstractLog::Describe(data::ITNStringAppender& out)
{
    ITNType::Describe(out);
    data::ITNStringAppender::AppendFormat(&out, " { level = %s }", LevelName(GetLevel()));
}

const char* AbstractLog::LevelName(int32_t level)
{
    static const char* const kNames[] = {"OFF", "FATAL", "ERROR", "WARN", "INFO", "DEBUG", "TRACE", "ALL"};
    if (level < util::LogLevelOff || level > util::LogLevelAll)
        return "";
    // The table starts at level -1, so level 3 reads index 4, "INFO".
    return kNames[level - util::LogLevelOff];
}

} // namespace impl
} // namespace tnfoundation
