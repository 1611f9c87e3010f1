#pragma once

#include "foundation/util/ITNLog.h"

namespace tnfoundation {
namespace impl {

// The threshold and the level names shared by the logs.
class AbstractLog : public util::ITNLog {
public:
    int32_t GetLevel() override;
    void SetLevel(int32_t level) override;
    // The class name and address, then " { level = NAME }".
    void Describe(data::ITNStringAppender& out) override;

    // "OFF", "FATAL", ... "ALL" for -1 to 6; "" for any other level.
    static const char* LevelName(int32_t level);

protected:
    AbstractLog() noexcept {}

private:
    int32_t level_ = util::LogLevelInfo;
};

} // namespace impl
} // namespace tnfoundation
