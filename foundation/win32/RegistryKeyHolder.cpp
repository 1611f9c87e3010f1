#include "foundation/win32/RegistryKeyHolder.h"

namespace tnfoundation {
namespace win32 {

RegistryKeyHolder::~RegistryKeyHolder()
{
    // No exception out of a destructor: a key that does not close is lost.
    if (key_ != nullptr)
        ::RegCloseKey(key_);
}

} // namespace win32
} // namespace tnfoundation
