#include "foundation/io/FileHandleHolder.h"

#include "foundation/win32/Handles.h"

namespace tnfoundation {
namespace io {

FileHandleHolder::~FileHandleHolder()
{
    // No exception out of a destructor: a handle that does not close is lost.
    if (handle_ != INVALID_HANDLE_VALUE)
        ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

void FileHandleHolder::Close()
{
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    win32::CloseHandle(handle);
}

} // namespace io
} // namespace tnfoundation
