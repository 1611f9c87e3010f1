#include "foundation/impl/AbstractLog.h"

#include "foundation/data/ITNStringAppender.h"

namespace tnfoundation {
namespace impl {

int32_t AbstractLog::GetLevel()
{
    return level_;
}

void AbstractLog::SetLevel(int32_t level)
{
    level_ = level;
}

void AbstractLog::Describe(data::ITNStringAppender& out)
{
    ITNType::Describe(out);
    data::ITNStringAppender::AppendFormat(&out, " { level = %s }", LevelName(level_));
}

const char* AbstractLog::LevelName(int32_t level)
{
    static const char* const kNames[] = {"OFF", "FATAL", "ERROR", "WARN", "INFO", "DEBUG", "TRACE", "ALL"};
    if (level < util::LogLevelOff || level > util::LogLevelAll)
        return "";
    return kNames[level - util::LogLevelOff];
}

} // namespace impl
} // namespace tnfoundation
