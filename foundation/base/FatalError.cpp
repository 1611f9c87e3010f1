#include "foundation/base/FatalError.h"

#include "foundation/util/Log.h"

namespace tnfoundation {
namespace base {

// The default handlers of unexpected and terminate both end in abort; nothing
// can install others in this library's own runtime, so all four forms
// terminate.

void FatalError(const char* where, const char* message)
{
    util::LogFatal("Fatal error in %s\n - %s", where, message);
    std::terminate();
}

void FatalError(const char* where)
{
    util::LogFatal("Fatal error in %s", where);
    std::terminate();
}

void FatalError(const char* where, const ITNException& error)
{
    if (error.Trace() != nullptr)
        util::LogFatal("Fatal error in %s\n%&: %@\nTrace: %@", where, &error, error.Message(), error.Trace());
    else
        util::LogFatal("Fatal error in %s\n%&: %@", where, &error, error.Message());
    std::terminate();
}

void FatalError(const char* where, const std::exception& error)
{
    util::LogFatal("Fatal error in %s\n%& - %s", where, &error, error.what());
    std::terminate();
}

} // namespace base
} // namespace tnfoundation
