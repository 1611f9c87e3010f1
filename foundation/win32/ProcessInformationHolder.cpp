#include "foundation/win32/ProcessInformationHolder.h"

namespace tnfoundation {
namespace win32 {

ProcessInformationHolder::~ProcessInformationHolder()
{
    // No exception out of a destructor: a handle that does not close is lost.
    if (information_.hProcess != nullptr)
        ::CloseHandle(information_.hProcess);
    if (information_.hThread != nullptr)
        ::CloseHandle(information_.hThread);
}

} // namespace win32
} // namespace tnfoundation
