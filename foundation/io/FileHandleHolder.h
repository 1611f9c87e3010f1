#pragma once

#include <windows.h>

#include "foundation/win32/ScopedHandle.h"

namespace tnfoundation {
namespace io {

struct FileHandleTraits {
    using Handle = HANDLE;
    static Handle None() { return INVALID_HANDLE_VALUE; }
    static bool IsNone(Handle handle) { return handle == INVALID_HANDLE_VALUE; }
    static void Free(Handle handle) noexcept { ::CloseHandle(handle); }
    static void Close(Handle handle);
};

// Closes one file handle when its scope ends, also when an exception leaves
// it; Close closes it now, a failure being CloseHandle's exception.
using FileHandleHolder = win32::ScopedHandle<FileHandleTraits>;

} // namespace io
} // namespace tnfoundation
