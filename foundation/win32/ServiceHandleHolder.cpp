/*
 * Supplies the throwing Close of the service handle holder; its destructor uses the inherited
 * Free, which ignores failure.
 */
#include "foundation/win32/ServiceHandleHolder.h"

#include "foundation/win32/Services.h"

namespace tnfoundation {
namespace win32 {

void ServiceHandleTraits::Close(Handle handle)
{
    win32::CloseServiceHandle(handle);
}

} // namespace win32
} // namespace tnfoundation
