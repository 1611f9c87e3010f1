#pragma once

#include <windows.h>

#include "foundation/win32/ScopedHandle.h"

namespace tnfoundation {
namespace win32 {

// One reference to a loaded module, given back with FreeLibrary when its
// scope ends, also when an exception leaves it. Null holds nothing.
using ModuleHolder = ScopedHandle<NullHandleTraits<HMODULE, ::FreeLibrary>>;

} // namespace win32
} // namespace tnfoundation
