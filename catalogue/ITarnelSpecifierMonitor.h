// Change monitor shared by the sources of known applications and the external
// specifier manager: has the watched state changed since the last snapshot?
#pragma once

namespace sorvic {
namespace tarnel {
namespace impl {

class ITarnelSpecifierMonitor
{
public:
    // Objects are deleted through the interface or one derived from it.
    virtual ~ITarnelSpecifierMonitor() = default;
    // True when the watched state differs from the last snapshot (or, where
    // the implementation counts it so, when no snapshot was taken yet).
    virtual bool HasChanged() = 0;
    // Takes a new snapshot, so that HasChanged is false until the state changes.
    virtual void ResetChanged() = 0;

protected:
    ITarnelSpecifierMonitor() = default;
    ITarnelSpecifierMonitor(const ITarnelSpecifierMonitor&) = default;
    ITarnelSpecifierMonitor& operator=(const ITarnelSpecifierMonitor&) = default;
};

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
