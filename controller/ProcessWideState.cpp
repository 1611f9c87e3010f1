#include "controller/ProcessWideState.h"

namespace sorvic {
namespace tarnel {
namespace impl {

ControllerLock gControllerLock;
ConfigMap gConfigMap;
bool gConfigured = false;
TarnelController* gInstance = nullptr;
int32_t gInstanceRefCount = 0;

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
