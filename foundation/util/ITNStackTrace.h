#pragma once

#include "foundation/ITNType.h"

namespace tnfoundation {
namespace util {

// A captured call chain; describes itself as one line per frame.
class ITNStackTrace : public ITNType {
};

} // namespace util
} // namespace tnfoundation
