#pragma once

#include "foundation/ITNType.h"

namespace tnfoundation {
namespace data {

// The null object: a real object that stands for no value.
class ITNNull : public ITNType {};

} // namespace data
} // namespace tnfoundation
