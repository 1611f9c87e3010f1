#pragma once

#include <cstdint>
#include <functional>

#include "foundation/system/TNSysError.h"

namespace tnfoundation {
namespace testing {

// The code of the system error a call throws; 0 when it returns.
inline int32_t SysErrorCode(const std::function<void()>& call)
{
    try {
        call();
    } catch (const system::TNSysError& error) {
        return error.Code();
    }
    return 0;
}

} // namespace testing
} // namespace tnfoundation
