/*
 * Captures log output in memory for a test. The constructor installs a MemoryLog as the process's
 * default log, messages up to its level are formatted and appended to one string, and Text hands
 * that string out.
 */
#include "support/CapturedLog.h"

#include "foundation/data/ITNStringAppender.h"
#include "foundation/impl/AbstractLog.h"
#include "foundation/impl/UTF8Builder.h"
#include "foundation/util/Log.h"
#include "foundation/util/StdStreamLog.h"

namespace tnfoundation {
namespace testing {

namespace {

// Keeps each message (without time and level) followed by a line end.
class MemoryLog : public impl::AbstractLog {
public:
    MemoryLog() {}

    void LogObject(int32_t level, ITNType* object) override
    {
        if (level <= GetLevel())
            util::LogTo(this, level, "%@", object);
    }

    void LogV(int32_t level, const char* format, va_list args) override
    {
        if (level > GetLevel())
            return;
        impl::UTF8BuilderT<1023> line;
        data::ITNStringAppender::AppendFormatV(&line, format, args);
        text_.append(line.Bytes(), static_cast<size_t>(line.Length()));
        text_.append("\r\n");
    }

    std::string text_;
};

} // namespace

CapturedLog::CapturedLog() : log_(new MemoryLog)
{
    // Set before the log becomes the default, so that no message is filtered by another level.
    log_->SetLevel(util::LogLevelAll);
    util::SetDefaultLog(log_);
}

CapturedLog::~CapturedLog()
{
    // The default moves to the standard log before this holder gives up its reference.
    util::SetDefaultLog(util::StdStreamLog::Standard());
    ITNType::Release(log_);
}

const std::string& CapturedLog::Text() const
{
    // The cast holds because log_ is only ever set to a MemoryLog.
    return static_cast<MemoryLog*>(log_)->text_;
}

} // namespace testing
} // namespace tnfoundation
