/*
 * Folds both failure values into null on construction, so that the destructor closes only a handle
 * that was obtained.
 */
#include "controller/KernelHandle.h"

namespace sorvic {
namespace tarnel {
namespace impl {

KernelHandle::KernelHandle(HANDLE handle) noexcept
    : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle)
{
}

KernelHandle::~KernelHandle()
{
    if (handle_)
        ::CloseHandle(handle_);
}

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
