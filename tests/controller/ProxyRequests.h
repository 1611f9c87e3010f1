// Requests to the WMI worker as its tests make them.
#pragma once

#include <string>

#include "controller/WMIQueryProxy.h"
#include "support/ProbeProcess.h"
#include "support/UTF8Text.h"

namespace proxyrequests {

// Runs one request; whether it was answered.
inline bool Ask(sorvic::tarnel::impl::WMIQueryProxy& proxy, const std::string& query)
{
    proxy.SetQuery(query);
    return proxy.PostRequest() && proxy.WaitDone();
}

// The query for the process with the probe's file name; what selects
// replaces the property list.
inline std::string QueryFor(const tnfoundation::testing::ProbeProcess& probe, const std::string& selects = "ProcessId")
{
    return "SELECT " + selects + " FROM Win32_Process WHERE Name='" +
           tnfoundation::testing::WideToUTF8(probe.FileName()) + "'";
}

}  // namespace proxyrequests
