// Everything the library keeps for the whole process, defined in one
// translation unit so that it is constructed in this order when the library
// loads and destroyed in reverse order when it unloads.
#pragma once

#include <cstdint>

#include "catalogue/ConfigMap.h"
#include "controller/ControllerLock.h"

namespace sorvic {
namespace tarnel {
namespace impl {

class TarnelController;

// The one lock of the exported interface.
extern ControllerLock gControllerLock;
// The one configuration of the process: created empty, its address never
// changes; only SetConfigEx writes it, under the lock.
extern ConfigMap gConfigMap;
// Set by the first successful SetConfigEx, never cleared.
extern bool gConfigured;
// The singleton behind GetInstance and ReleaseInstance and its count; read
// and written under gControllerLock only.
extern TarnelController* gInstance;
extern int32_t gInstanceRefCount;

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
