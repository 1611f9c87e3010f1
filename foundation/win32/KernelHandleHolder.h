#pragma once

#include <windows.h>

#include "foundation/win32/ScopedHandle.h"

namespace tnfoundation {
namespace win32 {

struct KernelHandleTraits : NullHandleTraits<HANDLE, ::CloseHandle> {
    // The system's calls fail with one or the other, by kind of object.
    static bool IsNone(Handle handle) { return handle == nullptr || handle == INVALID_HANDLE_VALUE; }
};

// Closes one kernel object handle (process, thread, snapshot, event,
// semaphore, file mapping) when its scope ends, also when an exception leaves
// it. Null and INVALID_HANDLE_VALUE both hold nothing; Get answers null then.
using KernelHandleHolder = ScopedHandle<KernelHandleTraits>;

} // namespace win32
} // namespace tnfoundation
