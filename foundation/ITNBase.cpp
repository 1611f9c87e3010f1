/*
 * Defines the pure virtual destructor, which derived destructors still call.
 */
#include "foundation/ITNBase.h"

namespace tnfoundation {

ITNBase::~ITNBase() = default;

} // namespace tnfoundation
