#include "foundation/win32/ServiceHandleHolder.h"

#include "foundation/win32/Services.h"

namespace tnfoundation {
namespace win32 {

ServiceHandleHolder::~ServiceHandleHolder()
{
    // No exception out of a destructor: a handle that does not close is lost.
    if (handle_ != nullptr)
        ::CloseServiceHandle(handle_);
}

void ServiceHandleHolder::Close()
{
    const SC_HANDLE handle = handle_;
    handle_ = nullptr;
    win32::CloseServiceHandle(handle);
}

} // namespace win32
} // namespace tnfoundation
