#include "foundation/thread/TNSynchronized.h"

namespace tnfoundation {
namespace thread {

TNSynchronized::TNSynchronized(const void* object) : record_(ITNMonitor::Enter(object))
{
}

TNSynchronized::~TNSynchronized()
{
    ITNMonitor::Leave(record_);
}

} // namespace thread
} // namespace tnfoundation
