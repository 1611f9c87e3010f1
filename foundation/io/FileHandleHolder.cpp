/*
 * Closes a holder's file handle through the wrapper for CloseHandle.
 */
#include "foundation/io/FileHandleHolder.h"

#include "foundation/win32/Handles.h"

namespace tnfoundation {
namespace io {

void FileHandleTraits::Close(Handle handle)
{
    win32::CloseHandle(handle);
}

} // namespace io
} // namespace tnfoundation
