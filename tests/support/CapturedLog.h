#pragma once

#include <string>

#include "foundation/util/ITNLog.h"

namespace tnfoundation {
namespace testing {

// Makes a log that keeps its lines in memory the default log for the scope,
// then restores the standard log.
class CapturedLog {
public:
    CapturedLog();
    ~CapturedLog();

    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    // The lines written so far, as UTF-8 text.
    const std::string& Text() const;
    util::ITNLog* Log() const { return log_; }

private:
    util::ITNLog* log_;
};

} // namespace testing
} // namespace tnfoundation
