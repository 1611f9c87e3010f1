#pragma once

#include <windows.h>

#include "foundation/win32/ScopedHandle.h"

namespace tnfoundation {
namespace win32 {

// Closes one opened registry key when its scope ends, also when an exception
// leaves it. Null holds nothing.
using RegistryKeyHolder = ScopedHandle<NullHandleTraits<HKEY, ::RegCloseKey>>;

} // namespace win32
} // namespace tnfoundation
