/*
 * Calling it does nothing; importing it is what loads this DLL.
 */
#include "tests/standins/vesk/VeskDependency.h"

extern "C" __declspec(dllexport) void VeskDependencyTouch()
{
}
