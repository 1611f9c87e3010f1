#pragma once

#include <windows.h>

#include "foundation/win32/ScopedHandle.h"

namespace tnfoundation {
namespace win32 {

struct RegistryKeyTraits {
    using Handle = HKEY;
    static Handle None() { return nullptr; }
    static void Release(Handle key) noexcept { ::RegCloseKey(key); }
};

// Closes one opened registry key when its scope ends, also when an exception
// leaves it. Null holds nothing.
using RegistryKeyHolder = ScopedHandle<RegistryKeyTraits>;

} // namespace win32
} // namespace tnfoundation
