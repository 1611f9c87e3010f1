#pragma once

#include <windows.h>

#include "foundation/win32/ScopedHandle.h"

namespace tnfoundation {
namespace win32 {

struct ServiceHandleTraits : NullHandleTraits<SC_HANDLE, ::CloseServiceHandle> {
    static void Close(Handle handle);
};

// Closes one service or service manager handle when its scope ends, also
// when an exception leaves it; Close closes it now, a failure being
// CloseServiceHandle's exception. Null holds nothing.
using ServiceHandleHolder = ScopedHandle<ServiceHandleTraits>;

} // namespace win32
} // namespace tnfoundation
