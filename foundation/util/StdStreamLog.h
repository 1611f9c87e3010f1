#pragma once

#include "foundation/impl/AbstractLog.h"

namespace tnfoundation {
namespace data { class ITNString; }
namespace io { class ITNChannel; }

namespace util {

// Writes each line, "yyyy-mm-dd hh:mm:ss:mmm : LEVEL message" and CR LF in
// UTF-8 and local time, to a channel with one write.
class StdStreamLog : public impl::AbstractLog {
public:
    // The log on the standard error stream, made once, immortal.
    static StdStreamLog* Standard();
    // A log on a file, appended to or emptied first; a new or empty file starts
    // with the UTF-8 byte order mark. Autoreleased.
    static StdStreamLog* Create(data::ITNString* path, bool append);

    void LogObject(int32_t level, ITNType* object) override;
    void LogV(int32_t level, const char* format, va_list args) override;

private:
    explicit StdStreamLog(io::ITNChannel* channel);
    ~StdStreamLog() override;

    io::ITNChannel* channel_;
};

} // namespace util
} // namespace tnfoundation
