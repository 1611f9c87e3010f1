/*
 * Answer texts, error texts and access to the instance taken last, which the steps share.
 */
#include "Host.h"

#include <stdexcept>

namespace scenario_host {

ITarnelController& Controller(Host& host)
{
    ITarnelController* controller = host.controller.load();
    if (!controller)
        throw std::runtime_error("no instance was taken");
    return *controller;
}

std::string Bool(bool value)
{
    return value ? "true" : "false";
}

std::string Quoted(const char* text)
{
    return "\"" + std::string(text) + "\"";
}

// Call it right after the failed call, since another system call can replace the last error.
std::string SystemError(const std::string& call)
{
    return call + " failed with " + std::to_string(::GetLastError());
}

}  // namespace scenario_host
